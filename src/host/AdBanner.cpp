/*
 * Sizes a banner by its current content size and moves its centre at once, whatever animation name
 * or ad type is given.
 */
#include "host/AdBanner.h"

double AdBannerView::boundsWidth() const { return currentContentSize == ContentSize::Landscape ? 480 : 320; }

double AdBannerView::boundsHeight() const { return currentContentSize == ContentSize::Landscape ? 32 : 50; }

void AdBannerView::animateCenter(const std::string&, double x, double y) {
    centerX = x;
    centerY = y;
}

std::unique_ptr<AdBannerView> createAdBannerView(int) { return std::make_unique<AdBannerView>(); }
