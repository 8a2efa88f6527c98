#pragma once

// What happens at each ad moment of the screens. For now nothing happens at any of them:
// the screens already pass through their moments, so adverts can arrive without touching
// a screen.
class AdPlacements {
public:
    void pageEntered(int /*picture*/) {}
    void checkFailed(int /*picture*/) {}
    void back(int /*picture*/) {}
    void next(int /*picture*/) {}
};
