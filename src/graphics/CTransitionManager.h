#pragma once
// Frame and object transitions. The player has no transition modules: every
// request for a transition answers nullptr, so the fade states pass straight
// on and objects appear and disappear at once.
#include <memory>

#include "graphics/CTrans.h"

class CRunApp;
class CRenderer;
class CRenderToTexture;
class CObject;
class CTransitionData;

class CTransitionManager {
public:
    explicit CTransitionManager(CRunApp* app) : app(app) {}
    static std::unique_ptr<CTransitionManager> initWithApp(CRunApp* app) {
        return std::make_unique<CTransitionManager>(app);
    }

    // nullptr: no transition is made.
    std::unique_ptr<CTrans> createTransition(CTransitionData* data, CRenderer* renderer, CRenderToTexture* start,
                                             CRenderToTexture* end, int type);
    // nullptr: the object is shown or removed at once.
    std::unique_ptr<CTrans> startObjectFade(CObject* hoPtr, bool fadeOut);

    CRunApp* app;
};

class CTransitions {
public:
    std::unique_ptr<CTrans> getTrans(CTransitionData* data);
};
