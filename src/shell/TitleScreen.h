#pragma once

#include <functional>

class Clip;
class Layout;
class SoundSetting;
struct Shell;

// The title screen ("awal"): start leads to the first selection screen, exit ends the app, and
// the speaker turns the sound off and on.
class TitleScreen {
public:
    TitleScreen(const Shell& shell, const Layout& layout, SoundSetting& sound,
                std::function<void()> loadProgress);

    void enter();

private:
    void kemulai();
    void kekeluar();
    void kesuara();
    void showSound();

    const Shell& shell_;
    SoundSetting& sound_;
    std::function<void()> loadProgress_;
    Clip& btnMulai_;
    Clip& btnKeluar1_;
    Clip& btnSuara_;
};
