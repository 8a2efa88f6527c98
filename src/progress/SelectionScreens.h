#pragma once

#include <QtGlobal>
#include <vector>

class AdPlacements;
class Button;
class Clip;
class Layout;
class ProgressStore;
struct Shell;

// The two picture-selection screens: pictures 1 to 6 on "pilih1", 7 to 12 on "pilih2", which
// stays padlocked until pictures 1 to 6 are all completed.
class SelectionScreens {
public:
    SelectionScreens(const Shell& shell, const ProgressStore& progress, AdPlacements& ads,
                     const Layout& pilih1, const Layout& pilih2);

    void enterPilih1();
    void enterPilih2();

    qint32 totbintang1() const { return totbintang1_; }

private:
    struct PictureButton {
        int picture;
        Clip* btnkepc;
    };
    // The picture buttons of one screen, in picture order, as the catalogue places them.
    struct Screen {
        std::vector<PictureButton> buttons;
        Clip* btnKembaliawal;
    };

    void showCompletedMarks(const Screen& screen) const;
    void attachPictureHandlers(const Screen& screen);
    void kebtnkepc(int picture);
    void kekembaliawal();

    const Shell& shell_;
    const ProgressStore& progress_;
    AdPlacements& ads_;
    Screen screen1_;
    Screen screen2_;
    Button& btnnextp1_;
    Button& btnkembalip2_;
    std::vector<Clip*> gembok_;  // one over each picture of screen 2
    qint32 totbintang1_ = 0;
};
