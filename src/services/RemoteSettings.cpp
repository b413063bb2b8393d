#include "services/RemoteSettings.h"

#include <cctype>

#include "data/BuildSettings.h"
#include "platform/app/AppInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/net/HttpClient.h"
#include "platform/render/PictureDecoder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiNavigation.h"
#include "services/MarketingScript.h"

namespace ls {

RemoteSettings* RemoteSettings::Instance = nullptr;

LS_REGISTER_COMPONENT(RemoteSettings) {
    t.Field("base_urlget", &RemoteSettings::base_urlget)
        .Field("versionLink", &RemoteSettings::versionLink)
        .Field("updateVersionInfo", &RemoteSettings::updateVersionInfo);
}

namespace {

constexpr int kDataCells = 5;     // picture, store link, second store link, name, switch
constexpr int kVersionCells = 4;  // message, version, (ignored), compulsory

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view piece) {
    while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
    return piece;
}

/// The document's pieces: the text split at every comma, each trimmed of white space at both ends.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t comma = text.find(',');
        pieces.emplace_back(Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) return pieces;
        text.remove_prefix(comma + 1);
    }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

/// "True" or "False" in any letter case; false for any other word.
bool ReadFlag(std::string_view piece, bool& flag) {
    if (EqualsNoCase(piece, "true")) return (flag = true);
    if (!EqualsNoCase(piece, "false")) return false;
    flag = false;
    return true;
}

/// The text as a log line may show it: control characters written as escapes, so a document cannot
/// move the terminal's cursor or forge a line of its own.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (u < 0x20 || u == 0x7f)
            out += std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
        else
            out += c;
    }
    return out;
}

/// The shown control of the panel marked as its default focus, or null.
Selectable* DefaultControl(Transform& panel) {
    if (auto* control = panel.gameObject().GetComponent<Selectable>();
        control && control->defaultFocus && UiNavigation::CanFocus(*control))
        return control;
    for (std::size_t i = 0; i < panel.children().size(); ++i)
        if (Selectable* found = DefaultControl(*panel.children()[i])) return found;
    return nullptr;
}

/// Shows a panel over the menu; its default control takes the keyboard's focus when asked, so that
/// Enter does not press the menu's button behind it.
void Open(GameObject& panel, bool takeFocus) {
    panel.SetActive(true);
    Canvas* canvas = takeFocus ? panel.GetComponentInParent<Canvas>() : nullptr;
    if (Selectable* control = DefaultControl(panel.transform()); canvas && control)
        canvas->navigation().Focus(control);
}

/// A request's limits: the build's timeout, and at most `maxBytes` of answer.
HttpLimits RequestLimits(const RemoteSettingsConfig& config, std::size_t maxBytes) {
    HttpLimits limits;
    limits.timeoutSeconds = config.timeoutSeconds;
    limits.maxBodyBytes = maxBytes;
    return limits;
}

}  // namespace

const char* RemoteOutcomeName(RemoteOutcome outcome) {
    switch (outcome) {
        case RemoteOutcome::Ok:
            return "ok";
        case RemoteOutcome::Empty:
            return "empty";
        case RemoteOutcome::Error:
            return "error";
        case RemoteOutcome::Skipped:
            break;
    }
    return "skipped";
}

bool SameVersion(std::string_view own, std::string_view remote) {
    return own == remote;
}

void RemoteSettings::Awake() {
    // the object that holds it survives scene loads, so a later garage's copy finds this one
    if (Instance && Instance != this) {
        idle_ = true;
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

void RemoteSettings::Start() {
    if (idle_) return;
    const auto build = BuildSettings::OfOrDefaults(engine().content());
    if (base_urlget.empty()) base_urlget = build->remote.base_urlget;
    if (versionLink.empty()) versionLink = build->remote.versionLink;
    StartRoutine("getAllData", getAllData());
}

void RemoteSettings::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Routine RemoteSettings::getAllData() {
    const auto build = BuildSettings::OfOrDefaults(engine().content());
    const HttpLimits limits = RequestLimits(build->remote, build->remote.maxDocumentBytes);
    HttpClient* http = engine().FindService<HttpClient>();
    if (!http) co_return;
    // the version document is asked for only once the data document has come
    const HttpResponse data = co_await Delivered(http->GetText(base_urlget, {}, limits));
    if (!ReadData(data)) co_return;
    const HttpResponse version = co_await Delivered(http->GetText(versionLink, {}, limits));
    ReadVersion(version);
}

bool RemoteSettings::Failed(const HttpResponse& response, const char* document, RemoteOutcome& outcome) {
    if (response.ok()) return false;
    outcome = RemoteOutcome::Error;
    if (response.tooLarge) {
        Log::Warn("remote settings: the ", document, " document from ", Printable(response.url),
                  " is dropped: ", response.error);
        return true;
    }
    Log::Debug("Error : ", Printable(response.error));
    Log::Debug("Not Connected");
    return true;
}

bool RemoteSettings::ReadData(const HttpResponse& response) {
    if (Failed(response, "data", dataOutcome_)) return true;
    Log::Debug("Data : ", Printable(response.text));
    MainString = response.text;
    if (MainString.empty()) {
        dataOutcome_ = RemoteOutcome::Empty;
        return true;
    }
    splitedString = Split(MainString);
    std::string* cells[] = {&texturelinkURL, &applinkURLAndroid, &applinkURLIOS, &marketingAppName};
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        if (i >= splitedString.size()) break;
        *cells[i] = splitedString[i];
    }
    // a short document, or a switch that is no flag word, ends the check at that piece
    if (splitedString.size() < kDataCells || !ReadFlag(splitedString[kDataCells - 1], marketingFlag)) {
        dataOutcome_ = RemoteOutcome::Error;
        Log::Warn("remote settings: the data document's ",
                  splitedString.size() < kDataCells
                      ? std::to_string(splitedString.size()) + " pieces are fewer than " +
                            std::to_string(kDataCells)
                      : "fifth piece '" + Printable(splitedString[kDataCells - 1]) + "' is not True or False",
                  "; the check ends here");
        return false;
    }
    dataOutcome_ = RemoteOutcome::Ok;
    StartRoutine("getTexture", getTexture());
    return true;
}

void RemoteSettings::ReadVersion(const HttpResponse& response) {
    if (Failed(response, "version", versionOutcome_)) return;
    Log::Debug("Data : ", Printable(response.text));
    versionString = response.text;
    if (versionString.empty()) {
        versionOutcome_ = RemoteOutcome::Empty;
        return;
    }
    splitedVersion = Split(versionString);
    if (!splitedVersion.empty()) versionMSG = splitedVersion[0];
    if (splitedVersion.size() > 1) versionCode = splitedVersion[1];
    if (splitedVersion.size() < kVersionCells ||
        !ReadFlag(splitedVersion[kVersionCells - 1], isForceUpdate)) {
        versionOutcome_ = RemoteOutcome::Error;
        Log::Warn(
            "remote settings: the version document's ",
            splitedVersion.size() < kVersionCells
                ? std::to_string(splitedVersion.size()) + " pieces are fewer than " +
                      std::to_string(kVersionCells)
                : "fourth piece '" + Printable(splitedVersion[kVersionCells - 1]) + "' is not True or False",
            "; no update prompt");
        return;
    }
    versionOutcome_ = RemoteOutcome::Ok;
    if (!SameVersion(VersionText(), versionCode) && updateVersionInfo) {
        Open(*updateVersionInfo, true);
        updateShown_ = true;
    }
}

Routine RemoteSettings::getTexture() {
    const auto build = BuildSettings::OfOrDefaults(engine().content());
    const RemoteSettingsConfig& config = build->remote;
    const HttpLimits limits = RequestLimits(config, config.maxPictureBytes);
    HttpClient* http = engine().FindService<HttpClient>();
    if (!http) co_return;
    HttpResponse download = co_await Delivered(http->GetBytes(texturelinkURL, {}, limits));
    std::string error = download.error;
    TexturePtr picture;
    if (download.ok())
        picture = DecodePicture(download.bytes,
                                {config.maxPictureBytes, config.maxPictureWidth, config.maxPictureHeight},
                                "promotion", error);
    // the download's bytes are let go once read, whatever came of them
    download = {};
    if (!picture) {
        Log::Warn("error:", Printable(error));
        co_return;
    }
    marketingTexture = picture;
    MarketingScript* panel = MarketingScript::Instance;
    if (!panel || !marketingFlag) co_return;
    if (panel->posterImage) panel->posterImage->SetSprite(Sprite::Of(marketingTexture));
    if (panel->marketingCanvas) {
        // the update prompt, drawn over the promotion, keeps the focus when it is up
        Open(*panel->marketingCanvas, !updateShown_);
        promotionShown_ = true;
    }
}

}  // namespace ls
