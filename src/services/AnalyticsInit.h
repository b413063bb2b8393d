#pragma once

#include "platform/core/Component.h"

namespace ls {

/// The analytics start-up: waits until the network is reachable, has the sink check that it can take
/// events, and three seconds after it is ready starts the launch report once. Its object survives scene
/// loads, since the start scene hands over to the garage long before the report is due.
class AnalyticsInit : public Component {
    LS_COMPONENT(AnalyticsInit)
  public:
    /// Set until the sink's readiness has been acted on.
    bool showLoading = true;
    /// Set until the launch report has been started.
    bool isOneTime = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void HideLoading();

  private:
    Routine WaitForNetwork();
};

}  // namespace ls
