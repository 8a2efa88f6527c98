#pragma once

#include <functional>

class Clip;
class Layout;
struct Shell;

// The title screen ("awal"): start leads to the first selection screen, exit ends the app.
class TitleScreen {
public:
    TitleScreen(const Shell& shell, const Layout& layout, std::function<void()> loadProgress);

    void enter();

private:
    void kemulai();
    void kekeluar();

    const Shell& shell_;
    std::function<void()> loadProgress_;
    Clip& btnMulai_;
    Clip& btnKeluar1_;
};
