#include "StartUp.h"

#include "Shell.h"

void startUpActions(const Shell& shell, const std::function<void()>& ensureProgressFiles) {
    // Input is raw touch points already: the runtime delivers taps of the primary pointer and
    // recognises no gestures, so there is no input mode left to set here.
    shell.stage.addKeyDownListener([](KeyEvent& event) {  // onKeyDown
        if (event.key != Qt::Key_Back) return;
        // The back key would leave the app; a small child presses it by accident.
        event.defaultPrevented = true;
        event.propagationStopped = true;
    });
    ensureProgressFiles();
}
