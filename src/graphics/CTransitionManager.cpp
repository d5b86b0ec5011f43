#include "graphics/CTransitionManager.h"

std::unique_ptr<CTrans> CTransitionManager::createTransition(CTransitionData*, CRenderer*, CRenderToTexture*,
                                                             CRenderToTexture*, int) {
    return nullptr;
}

// The fade images an object fade would prepare are only handed to
// createTransition(), which makes nothing; they are not drawn at all.
std::unique_ptr<CTrans> CTransitionManager::startObjectFade(CObject*, bool) { return nullptr; }

std::unique_ptr<CTrans> CTransitions::getTrans(CTransitionData*) { return nullptr; }
