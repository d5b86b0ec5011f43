#pragma once
// The platform's ad banner. Linux has no ad service: the banner made by
// createAdBannerView never loads an ad, so it never calls its delegate and
// nothing shows it. Tests drive a banner of their own through the delegate.
#include <memory>
#include <string>
#include <vector>

class AdBannerView;

class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void bannerViewDidLoadAd(AdBannerView* banner) = 0;
    virtual void bannerViewDidFailToReceiveAdWithError(AdBannerView* banner, int error) = 0;
    // Answers whether the action on the ad may begin.
    virtual bool bannerViewActionShouldBegin(AdBannerView* banner, bool willLeaveApplication) = 0;
    virtual void bannerViewActionDidFinish(AdBannerView* banner) = 0;
};

class AdBannerView {
public:
    enum class ContentSize { Portrait, Landscape };

    virtual ~AdBannerView() = default;
    // The bounds of the current content size: 320 x 50 portrait, 480 x 32
    // landscape.
    virtual double boundsWidth() const;
    virtual double boundsHeight() const;
    // Moves the centre in an animation of that name; the centre holds the
    // end point at once.
    virtual void animateCenter(const std::string& animation, double x, double y);

    AdBannerViewDelegate* delegate = nullptr;
    std::vector<ContentSize> requiredContentSizes{ContentSize::Portrait};
    ContentSize currentContentSize = ContentSize::Portrait;
    double centerX = 0;
    double centerY = 0;
};

// A banner of the ad type (0: the banner type) from the platform's ad
// service: one that never loads an ad.
std::unique_ptr<AdBannerView> createAdBannerView(int adType);
