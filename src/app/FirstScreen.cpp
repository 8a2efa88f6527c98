#include "FirstScreen.h"

#include "App.h"

FirstScreen::FirstScreen(const QString& assetDirectory)
    : layout_(Layout::load(App::layoutPath(assetDirectory, QStringLiteral("intro_start")))),
      timeline_(1),
      stage_(clock_, timeline_) {
    timeline_.addScene(1, 1, layout_.root());
    timeline_.start();
    timeline_.stop();
    // Shown for one frame or a few, until the app takes over: rasters would be wasted work.
    stage_.setKeepsRasters(false);
}
