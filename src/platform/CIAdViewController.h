#pragma once
// The ad banner over the game: placed at the top or the bottom edge of the
// window (application option 0x200: bottom), slid in when an ad has loaded
// and the running frame allows ads, slid out when the ad fails or a frame
// forbids them; the game pauses while the user acts on an ad inside the
// application. On Linux the banner never loads an ad, so it never shows.
#include <memory>

#include "host/AdBanner.h"
#include "services/CGGeometry.h"

class CRunApp;

class CIAdViewController : public AdBannerViewDelegate {
public:
    static constexpr const char* kAnimation = "animateAdBannerOff";

    // Keeps the application (not owned) and the banner, becomes its
    // delegate and places it hidden. The player's banner is the host's,
    // which never loads an ad; tests hand in their own.
    void initWithApp(CRunApp* app, std::unique_ptr<AdBannerView> banner);
    // Computes the shown and hidden centres and moves the banner to the one
    // of its state. Only initWithApp places it.
    void positioniAD();
    // The banner's longer side, then its shorter.
    CGSize getiADSize() const;
    // Whether the running frame allows ads; told at each frame start.
    void setAdAuthorised(bool authorised);

    void bannerViewDidLoadAd(AdBannerView* banner) override;
    void bannerViewDidFailToReceiveAdWithError(AdBannerView* banner, int error) override;
    bool bannerViewActionShouldBegin(AdBannerView* banner, bool willLeaveApplication) override;
    void bannerViewActionDidFinish(AdBannerView* banner) override;

    CRunApp* app = nullptr;
    std::unique_ptr<AdBannerView> adView;
    bool bShown = false;
    bool bAdOK = false;
    bool bAdAuthorised = false;
    CGPoint inPoint;
    CGPoint outPoint;
};

// A controller with the host's banner when the application asks for one
// (option 0x100), else null.
std::unique_ptr<CIAdViewController> makeAdBannerController(CRunApp* app);
