/*
 * Holds an ad banner at one of two centres, just outside the window or just inside it, and slides
 * it between them. positioniAD works out both points; the load and fail callbacks animate to one
 * of them and flip bShown. setAdAuthorised goes through the same callbacks, so the banner appears
 * once an ad is loaded and allowed, whichever comes last. An ad opened inside the application
 * pauses the run and the view's timer until it is finished.
 */
#include "platform/CIAdViewController.h"

#include "application/CRunApp.h"
#include "platform/CRunView.h"
#include "runtime/CRun.h"

namespace {
constexpr int32_t kOptionAdBanner = 0x100;
constexpr int32_t kOptionAdAtBottom = 0x200;
constexpr int kBannerAdType = 0;
}  // namespace

void CIAdViewController::initWithApp(CRunApp* a, std::unique_ptr<AdBannerView> banner) {
    app = a;
    adView = std::move(banner);
    if (adView) adView->delegate = this;
    bShown = false;
    bAdAuthorised = false;
    positioniAD();
}

void CIAdViewController::positioniAD() {
    if (!adView || app == nullptr) return;
    using Size = AdBannerView::ContentSize;
    // Any other orientation leaves the banner's content size as it was.
    int o = app->actualOrientation;
    if (o == 1 || o == 2) {
        adView->requiredContentSizes = {Size::Landscape};
        adView->currentContentSize = Size::Landscape;
    } else if (o == 0 || o == 6) {
        adView->requiredContentSizes = {Size::Portrait};
        adView->currentContentSize = Size::Portrait;
    }
    // Read after the content size is chosen, as the bounds may depend on it.
    double h = getiADSize().height;
    CGSize window = app->windowSize();
    double x = window.width / 2;
    if ((app->hdr2Options & kOptionAdAtBottom) == 0) {
        // For a banner 50 high the centre is at y -25 hidden and 25 shown; at the bottom of a
        // window 480 high it is 505 and 455.
        outPoint = {x, -h / 2};
        inPoint = {x, h / 2};
    } else {
        outPoint = {x, window.height + h / 2};
        inPoint = {x, window.height - h / 2};
    }
    const CGPoint& p = bShown ? inPoint : outPoint;
    adView->centerX = p.x;
    adView->centerY = p.y;
}

CGSize CIAdViewController::getiADSize() const {
    if (!adView) return {};
    double w = adView->boundsWidth(), h = adView->boundsHeight();
    // The longer side counts as the width, so the height used for placing is the thin side even if
    // the bounds are given upright.
    return w >= h ? CGSize{w, h} : CGSize{h, w};
}

void CIAdViewController::bannerViewDidLoadAd(AdBannerView*) {
    // Noted even when ads are forbidden, so that setAdAuthorised can show this ad later.
    bAdOK = true;
    if (!bShown && bAdAuthorised) {
        if (adView) adView->animateCenter(kAnimation, inPoint.x, inPoint.y);
        bShown = true;
    }
}

void CIAdViewController::bannerViewDidFailToReceiveAdWithError(AdBannerView*, int) {
    bAdOK = false;
    if (bShown) {
        if (adView) adView->animateCenter(kAnimation, outPoint.x, outPoint.y);
        bShown = false;
    }
}

void CIAdViewController::setAdAuthorised(bool authorised) {
    // Told at each frame start, so an unchanged answer must not start another slide.
    if (authorised == bAdAuthorised) return;
    bAdAuthorised = authorised;
    if (authorised) {
        if (!bShown && bAdOK) bannerViewDidLoadAd(adView.get());
    } else if (bShown) {
        // The ad stays loaded: the next frame that allows ads shows it again.
        bool loaded = bAdOK;
        bannerViewDidFailToReceiveAdWithError(adView.get(), 0);
        bAdOK = loaded;
    }
}

bool CIAdViewController::bannerViewActionShouldBegin(AdBannerView*, bool willLeaveApplication) {
    // Leaving the application: its resign handling stops the game.
    if (willLeaveApplication || app == nullptr) return true;
    if (app->run) app->run->pause();
    if (app->runView != nullptr) app->runView->pauseTimer();
    return true;
}

void CIAdViewController::bannerViewActionDidFinish(AdBannerView*) {
    if (app == nullptr) return;
    if (app->run) app->run->resume();
    if (app->runView != nullptr) app->runView->resumeTimer();
}

std::unique_ptr<CIAdViewController> makeAdBannerController(CRunApp* app) {
    if (app == nullptr || (app->hdr2Options & kOptionAdBanner) == 0) return nullptr;
    auto controller = std::make_unique<CIAdViewController>();
    controller->initWithApp(app, createAdBannerView(kBannerAdType));
    return controller;
}
