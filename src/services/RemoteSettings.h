#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"
#include "platform/routine/Routine.h"

namespace ls {

struct HttpResponse;

/// How far one remote document got in this run, for the headless report.
enum class RemoteOutcome {
    Skipped,  // never asked for (no check in this run, or the check ended before it)
    Ok,       // received and read whole
    Empty,    // received with no text
    Error,    // not received (no network, an error status, too large) or not readable (too short, a bad flag)
};
const char* RemoteOutcomeName(RemoteOutcome outcome);

/// Whether the remote version text names the game's own: equal character by character, letter case
/// included (an older remote version differs as well and prompts).
bool SameVersion(std::string_view own, std::string_view remote);

/// The remote settings of the advertising object "ADD": once per run it fetches the data document (a
/// promoted app's picture, store link and switch) and the version document (the current version and
/// whether updating is compulsory), opens the promotion panel when the picture arrives and the switch is
/// on, and the update panel when the game's own version differs. Nothing is stored; the fields keep
/// their values for the rest of the run. The addresses and caps are settings of the build.
class RemoteSettings : public Component {
    LS_COMPONENT(RemoteSettings)
  public:
    std::string base_urlget;  // the data document's address (the build's setting when left empty)
    std::string versionLink;  // the version document's address (likewise)
    std::string MainString;
    std::vector<std::string> splitedString;
    std::string texturelinkURL;
    std::string applinkURLAndroid;
    std::string applinkURLIOS;     // kept only
    std::string marketingAppName;  // kept only
    bool marketingFlag = false;
    TexturePtr marketingTexture;
    std::string versionString;
    std::vector<std::string> splitedVersion;
    std::string versionMSG;  // kept only
    std::string versionCode;
    bool isForceUpdate = false;
    Ref<GameObject> updateVersionInfo;

    /// The copy that checks in this run; a later copy (the garage entered again) stays idle.
    static RemoteSettings* Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    RemoteOutcome dataOutcome() const { return dataOutcome_; }
    RemoteOutcome versionOutcome() const { return versionOutcome_; }
    bool promotionShown() const { return promotionShown_; }
    bool updateShown() const { return updateShown_; }

  private:
    Routine getAllData();
    Routine getTexture();
    /// Steps 2 and 3: false when the document ends the check.
    bool ReadData(const HttpResponse& response);
    /// Steps 5 to 8.
    void ReadVersion(const HttpResponse& response);
    /// Whether the request failed, logging how; the outcome is set then.
    bool Failed(const HttpResponse& response, const char* document, RemoteOutcome& outcome);

    bool idle_ = false;
    RemoteOutcome dataOutcome_ = RemoteOutcome::Skipped;
    RemoteOutcome versionOutcome_ = RemoteOutcome::Skipped;
    bool promotionShown_ = false;
    bool updateShown_ = false;
};

}  // namespace ls
