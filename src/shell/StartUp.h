#pragma once

#include <functional>

struct Shell;

// The action of the timeline's first frame: the back key is swallowed from here on, and the
// progress files are made sure of. Playback runs on into the intro.
void startUpActions(const Shell& shell, const std::function<void()>& ensureProgressFiles);
