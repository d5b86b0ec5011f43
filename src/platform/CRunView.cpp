#include "platform/CRunView.h"

#include "application/CRunApp.h"
#include "host/GLContext.h"

CRunView::CRunView(CRunApp* a, GLContext* s) : app(a), surface(s) {
    if (surface != nullptr && surface->makeCurrent())
        renderer = renderer_construct(surface, static_cast<float>(app->gaCxWin), static_cast<float>(app->gaCyWin));
    layoutSubviews();
}

void CRunView::layoutSubviews() {
    if (renderer && surface != nullptr) renderer_resize_from_layer(renderer.get(), surface);
}

CRunView::~CRunView() {
    if (app != nullptr && app->runView == this) {
        app->runView = nullptr;
        app->renderer = nullptr;
    }
}

void CRunView::initApplication() {
    app->setView(this);
    app->renderer = renderer.get();
    app->startApplication();
}

bool CRunView::timerEntry() {
    if (ended) return false;
    CRenderer* r = renderer.get();
    if (r != nullptr) {
        renderer_bind_main_framebuffer(r);
        renderer_reset_viewport(r);
        renderer_set_blending(r, true);
    }
    if (!app->playApplication(false)) {
        app->endApplication();
        ended = true;
        return false;
    }
    if (r != nullptr) renderer_present(r);
    return true;
}

int CRunView::frameRate() const { return app->gaFrameRate > 0 ? app->gaFrameRate : 60; }

bool CRunView::usesDisplayLink() const { return (app->gaNewFlags & 0x1000) != 0; }

int CRunView::frameInterval() const {
    int rate = frameRate();
    return rate < 16 ? 3 : rate < 31 ? 2 : 1;
}
