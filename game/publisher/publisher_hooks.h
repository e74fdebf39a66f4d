// The bridge to the publisher's SDK: the banner at start-up and the level
// progression reports.
//
// SorrelAds and SorrelAnalytics are placed in the start scene and survive
// scene loads once created (they live for the run). SorrelAnalytics turns
// LEVEL_START, LEVEL_FAIL and LEVEL_DONE into progression events, all under
// the number of the level that was played (the level manager has already
// advanced it when LEVEL_DONE is raised). BannerDisabler, placed in a level
// scene, switches off the images the SDK puts behind the banner, once, before
// its first frame. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/singleton.h"

namespace duvetta {

class ILevel;

class SorrelAds : public Singleton<SorrelAds> {
 public:
  static void Describe(TypeBuilder<SorrelAds>& t);
  // Hides the banner when ads are off for this build; survives scene loads.
  void Awake() override;
  // Records the start time and the first launch ("firstLaunch" becomes 0), then shows the
  // banner when asked to and ads are not off.
  void Start() override;

  bool hideAds = false;      // ads off for this build: the banner is hidden and never shown
  bool showBanner = false;   // show the banner at start-up
  float lastShownAd = 0;     // game time at start-up
  bool firstLaunch = false;  // this run is the installation's first launch
};

class SorrelAnalytics : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  void OnLevelStart();
  void OnLevelFail();
  void OnLevelDone();

  ILevel* level = nullptr;  // the tracker fetched last (owned by the SDK)
};

class BannerDisabler : public Component {
 public:
  void Start() override;
};

}  // namespace duvetta
