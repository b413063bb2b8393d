/*
 * Drives the garage's remote check end to end: a local HTTP server holds the documents, a test
 * scene loads the garage, and the assertions read the outcomes, the panels, the log, the links
 * handed to the fake shell and the requests the server saw. A fixture sets up the server, settings
 * and scene for most tests, and its server documents and settings have to be in place before the
 * scene starts. The data document decides the promotion and names the picture to fetch, while the
 * version document decides the update prompt. Some ways of failing on the data document stop the
 * version check as well, others leave it running. The last tests look at the same check through
 * the report of a headless ride and at the limits on the settings that feed it.
 */
#include "services/RemoteSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/Ride.h"
#include "data/BuildSettings.h"
#include "platform/app/AppInfo.h"
#include "platform/app/Png.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiNavigation.h"
#include "services/MarketingScript.h"
#include "services/VersionInfo.h"
#include "support/LocalHttpServer.h"
#include "support/SettingsRefusals.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

constexpr const char* kStorePage = "https://store.example/apps/details?id=com.quillmere.lanesprinter";

/// Captures what is logged, debug lines included, for the life of the capture.
struct LogLines {
    // Initialised before the constructor body raises the level, so it keeps the level to go back
    // to.
    LogLevel was = Log::Level();
    std::string text;
    LogLines() {
        Log::SetLevel(LogLevel::Debug);
        Log::StartCapture();
    }
    ~LogLines() { Stop(); }
    // Fills `text`, so `Has()` finds nothing before this has run. The destructor calls it too;
    // once the level is back at `was`, a further call only returns what was already gathered.
    const std::string& Stop() {
        if (Log::Level() == LogLevel::Debug && was != LogLevel::Debug) {
            text += Log::StopCapture();
            Log::SetLevel(was);
        }
        return text;
    }
    bool Has(const std::string& line) const { return text.find(line) != std::string::npos; }
};

/// A PNG of `width` x `height` pixels, as a download brings it.
std::string PngBytes(int width, int height) {
    TempDir dir;
    // Four bytes per pixel, each 200, so the alpha is 200 as well. The cast comes first so that
    // the product is computed in `size_t` rather than `int`.
    std::vector<uint8_t> rgba(std::size_t(width) * height * 4, 200);
    const auto file = dir.path() / "p.png";
    // `WritePng` reports through its return value: an empty string means the file was written.
    EXPECT_EQ(WritePng(file, width, height, rgba.data()), "");
    // Binary mode keeps line-break bytes inside the PNG from being translated on platforms that do
    // so.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The first bytes of a PNG whose header claims `width` x `height`: nothing behind it to decode.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    // PNG stores its integers with the highest byte first: 5000 is 0x1388 and becomes 00 00 13 88.
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
    };
    // The type, width and height, then bit depth 8, colour type 6 (RGBA) and zero for compression,
    // filter and interlace. The data after the type is 4 + 4 + 5 = 13 bytes, the length written in
    // front of the chunk below.
    std::string chunk = "IHDR" + be(width) + be(height) + std::string{8, 6, 0, 0, 0};
    // The chunk's CRC-32 covers its type and data but not its length. It has to be right, or a
    // reader could refuse the header as damaged before looking at the size it claims.
    uint32_t crc = 0xffffffffu;
    for (char c : chunk) {
        crc ^= static_cast<uint8_t>(c);
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The CRC is inverted once more at the end, as the format demands. The 64 zero bytes after it
    // hold no image data, so a test using this can only be answered from the header.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + chunk + be(~crc) + std::string(64, '\0');
}

/// The garage's remote settings against a server on 127.0.0.1: the test puts the documents there, then
/// the scene starts and its frames run. The client answers each request on the next frame (lockstep).
struct Remote {
    LocalHttpServer server;
    TempDir dir;
    // Tests may edit this until `Start()`, which writes it to a file; a change made after that
    // does not reach the scene.
    nlohmann::json settings;
    // Declared last and so destroyed first: the scene goes while the server and the directory it
    // was using still exist.
    std::unique_ptr<TestScene> scene;

    // Defaults under which the version check ends in "ok" with no prompt: the served version
    // equals the game's own and the flag is False. There is no data document yet, so a test puts
    // its own at /data or points the address elsewhere.
    Remote() {
        settings = {{"links", {{"storePage", kStorePage}}},
                    {"remote",
                     {{"base_urlget", server.Url("/data")},
                      {"versionLink", server.Url("/version")},
                      {"timeoutSeconds", 2},
                      {"maxDocumentBytes", 4096},
                      {"maxPictureBytes", 64 * 1024},
                      {"maxPictureWidth", 128},
                      {"maxPictureHeight", 128}}}};
        server.Put("/picture", PngBytes(64, 32));
        server.Put("/version", "Ride on, " + std::string(VersionText()) + ", x, False");
    }
    // The five pieces in order: picture address, Android link, iOS link, app name, flag. The two
    // links differ so that a test can tell which one was read into which field.
    std::string Data(const std::string& flag) const {
        return server.Url("/picture") + ", https://store.example/other, market://details?id=other, Other, " +
               flag;
    }
    /// Makes the engine over the settings, loads the scene and runs `frames` frames.
    void Start(const std::string& sceneName = "RemoteGarage", int frames = 5) {
        scene = std::make_unique<TestScene>(
            FixtureDir(), 1, std::vector<std::shared_ptr<EngineService>>{MakeLoopbackHttpClient()});
        // The settings have to be in place before the scene loads, because the garage's check
        // takes its addresses, time-out and caps from them.
        scene->content->SetDocumentFile(BuildSettings::kFile, dir.Write("settings.json", settings.dump()));
        (*scene)->LoadSceneNow(sceneName);
        scene->Run(frames);
    }
    // Dereferences the instance unchecked, so it may be called only once a garage scene has been
    // loaded through `Start()`.
    RemoteSettings& remote() { return *RemoteSettings::Instance; }
    // The path is relative to the Canvas and has to exist, since the result of `Find` is not
    // checked. Objects that are inactive are found too, which lets `Shown()` report a closed
    // panel.
    GameObject& At(const std::string& path) {
        return (*scene)->Find("Canvas")->transform().Find(path)->gameObject();
    }
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    // Submits the button directly, whatever holds the focus, and then runs one frame so that the
    // effects are in place when the caller looks.
    void Press(const std::string& path) {
        At(path).GetComponent<Button>()->OnSubmit();
        scene->Run(1);
    }
    // Compares the whole path, so a request for "/version" does not count as one for "/data" or
    // for a longer path.
    bool Asked(const std::string& path) const {
        for (const std::string& p : server.requests())
            if (p == path) return true;
        return false;
    }
};

TEST(RemoteSettings, ReadsTheDataDocumentPieceByPieceAndOpensThePromotionOnlyWhenItsFlagSaysTrue) {
    struct Case {
        const char* what;
        std::string body;  // "{flag}" stands for the data with that flag
        int status;
        std::vector<std::string> cells;  // the five fields after the check; empty: as they started
        bool promotion;
        bool versionAsked;
        const char* outcome;
        const char* logged;
    };
    // The outcome "error" does not by itself tell whether the version check follows. A document
    // that arrives but has a bad flag or too few pieces ends the whole check, so the version is
    // skipped. An HTTP error or an empty document ends only the promotion, and the version is
    // still asked for.
    const Case cases[] = {
        {"comma and space, a trailing tab and line break",
         "True\t\n",
         200,
         {"True"},
         true,
         true,
         "ok",
         "Data : "},
        {"lower case", "true", 200, {"true"}, true, true, "ok", ""},
        {"upper case", "TRUE", 200, {"TRUE"}, true, true, "ok", ""},
        {"off in mixed case", "fAlSe", 200, {"fAlSe"}, false, true, "ok", ""},
        {"a digit ends the check",
         "1",
         200,
         {"1"},
         false,
         false,
         "error",
         "fifth piece '1' is not True or False"},
        {"another word ends it", "yes", 200, {"yes"}, false, false, "error", "is not True or False"},
        {"a short document ends it at that piece",
         "pic.png, https://store.example/short",
         200,
         {},
         false,
         false,
         "error",
         "2 pieces are fewer than 5"},
        {"an empty document is skipped", "", 200, {}, false, true, "empty", "Data : "},
        {"404", "gone", 404, {}, false, true, "error", "Error : HTTP status 404"},
        {"500", "broken", 500, {}, false, true, "error", "Error : HTTP status 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Remote r;
        // A case with exactly one cell gives just the flag as its body, and `Data()` builds the
        // five pieces around it. The other cases send their body unchanged.
        const bool flagOnly = c.cells.size() == 1;
        const std::string body = flagOnly ? r.Data(c.body) : c.body;
        r.server.Put("/data", body, c.status);
        LogLines log;
        r.Start();
        log.Stop();
        RemoteSettings& remote = r.remote();
        EXPECT_EQ(RemoteOutcomeName(remote.dataOutcome()), std::string(c.outcome));
        EXPECT_EQ(r.Shown("PromotionPanel/Panel"), c.promotion);
        EXPECT_EQ(remote.promotionShown(), c.promotion);
        EXPECT_EQ(r.Asked("/version"), c.versionAsked);
        EXPECT_EQ(RemoteOutcomeName(remote.versionOutcome()), std::string(c.versionAsked ? "ok" : "skipped"));
        // An empty `logged` is found in any text, so the cases that leave it empty check nothing
        // here.
        EXPECT_TRUE(log.Has(c.logged)) << log.text;
        if (c.status != 200) {
            EXPECT_TRUE(log.Has("Not Connected")) << log.text;
        }
        if (flagOnly) {
            // the pieces without their spaces, tab and line break
            EXPECT_EQ(remote.texturelinkURL, r.server.Url("/picture"));
            EXPECT_EQ(remote.applinkURLAndroid, "https://store.example/other");
            EXPECT_EQ(remote.applinkURLIOS, "market://details?id=other");
            EXPECT_EQ(remote.marketingAppName, "Other");
            // The flag is stored trimmed but in its own letter case: "True\t\n" is kept as "True"
            // and "fAlSe" as "fAlSe". Only the comparison ignores case.
            EXPECT_EQ(remote.splitedString.back(), c.cells[0]);
            // the picture comes whether or not the panel may open
            EXPECT_EQ(r.Asked("/picture"), std::string(c.outcome) == "ok");
        }
        if (c.promotion) {
            ASSERT_TRUE(remote.marketingTexture);
            // 64 is the width of the picture the fixture serves, so this is the downloaded picture
            // and not one that came with the scene.
            EXPECT_EQ(remote.marketingTexture->width, 64);
            EXPECT_EQ(r.At("PromotionPanel/Panel/Poster").GetComponent<Image>()->sprite().texture(),
                      remote.marketingTexture);
        }
    }
    // the fields read before a short document ends the check keep their new values
    Remote r;
    // Two pieces, with spaces, a tab and a line break around them. Both are stored trimmed before
    // the missing third ends the check, so the iOS link stays empty and no picture is fetched.
    r.server.Put("/data", " pic.png ,\thttps://store.example/short\n");
    r.Start();
    EXPECT_EQ(r.remote().texturelinkURL, "pic.png");
    EXPECT_EQ(r.remote().applinkURLAndroid, "https://store.example/short");
    EXPECT_EQ(r.remote().applinkURLIOS, "");
    EXPECT_FALSE(r.Asked("/picture"));
}

TEST(RemoteSettings, NoConnectionATimeOutOrAHugeDocumentLeavesThePromotionOffAndTheVersionCheckStillRuns) {
    struct Case {
        const char* what;
        std::string path;  // of the data document; "closed" for a port nothing listens on
        const char* logged;
        bool warned;  // a warning line rather than the two debug lines
    };
    const Case cases[] = {
        {"a refused connection", "closed", "Error : ", false},
        {"a server slower than the time-out", "/slow", "Error : no answer within 500 ms", false},
        {"a body larger than the cap", "/big", "the body is larger than 4096 bytes", true},
        {"a body larger than the cap, its length not announced", "/big-unannounced", "larger than 4096",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Remote r;
        // Three times the 0.5 s time-out set below, so the slow case has to end by timing out. The
        // log gives the limit in milliseconds, hence "500 ms".
        r.server.slowSeconds = 1.5;
        r.server.bigBytes = 10 * 1024 * 1024;
        r.settings["remote"]["timeoutSeconds"] = 0.5;
        r.settings["remote"]["base_urlget"] =
            c.path == "closed" ? "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/data"
                               : r.server.Url(c.path);
        LogLines log;
        r.Start();
        log.Stop();
        EXPECT_EQ(r.remote().dataOutcome(), RemoteOutcome::Error);
        // Nothing of an oversized body is kept, not even the part below the cap.
        EXPECT_EQ(r.remote().MainString, "");
        EXPECT_FALSE(r.Shown("PromotionPanel/Panel"));
        EXPECT_EQ(r.remote().versionOutcome(), RemoteOutcome::Ok);
        EXPECT_TRUE(log.Has(c.logged)) << log.text;
        // The two kinds of failure are logged differently: a refused connection or a time-out
        // gives "Error : " and "Not Connected", a body over the cap gives a warning instead.
        EXPECT_EQ(log.Has("Not Connected"), !c.warned) << log.text;
        if (c.warned) {
            EXPECT_NE(log.text.find("warning: remote settings: the data document from"), std::string::npos);
            // The first and last places where the word occurs are the same, so it occurs once. The
            // earlier `Has()` check rules out that both searches merely found nothing.
            EXPECT_EQ(log.text.find("larger"), log.text.rfind("larger")) << "one warning: " << log.text;
        }
    }
}

TEST(RemoteSettings, APicturePastItsCapsOrNoPictureAtAllIsNeverDecodedAndThePanelStaysClosed) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* warning;
    };
    // Each case breaks one limit. The first is 128 x 128, just inside the size caps, but its
    // padding alone is 71680 bytes against 65536. The next two are one pixel over, in width and
    // then in height. The 5000 x 5000 header has no pixels behind it, so getting the size warning
    // rather than "not a picture" shows that the size is judged before decoding.
    const Case cases[] = {
        {"more bytes than the cap", PngBytes(128, 128) + std::string(70 * 1024, '\0'), 200,
         "warning: error:the body is larger than 65536 bytes"},
        {"wider than the cap", PngBytes(129, 4), 200,
         "warning: error:the picture's 129 x 4 pixels are more than 128 x 128"},
        {"taller than the cap", PngBytes(4, 129), 200, "pixels are more than 128 x 128"},
        {"a header claiming 5000 x 5000", PngHeaderOnly(5000, 5000), 200, "5000 x 5000 pixels are more"},
        {"not a picture", "<html>moved</html>", 200, "warning: error:not a picture that can be read"},
        {"404", "gone", 404, "warning: error:HTTP status 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Remote r;
        // The flag says True throughout, so it is the missing picture that keeps the panel closed.
        r.server.Put("/data", r.Data("True"));
        r.server.Put("/picture", c.body, c.status);
        LogLines log;
        r.Start();
        log.Stop();
        EXPECT_FALSE(r.remote().marketingTexture);
        EXPECT_FALSE(r.Shown("PromotionPanel/Panel"));
        EXPECT_FALSE(r.remote().promotionShown());
        EXPECT_TRUE(log.Has(c.warning)) << log.text;
        EXPECT_EQ(r.remote().versionOutcome(), RemoteOutcome::Ok);
    }
}

TEST(RemoteSettings, ThePromotedLinkOpensOnlyWhenTheShellAllowsItAndThePanelClosesEitherWay) {
    struct Case {
        std::string link;
        bool opened;
    };
    // The scheme alone does not decide: the last link is an https address but carries an escape
    // character, and it is refused.
    const Case cases[] = {
        {"https://store.example/apps/details?id=other", true},
        {"market://details?id=other", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"sh -c reboot", false},
        {"https://store.example/\x1b[2Jid=other", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Remote r;
        // The link goes in the second piece and the third is left empty. An empty piece still
        // counts, so the document has its five and the panel opens.
        r.server.Put("/data", r.server.Url("/picture") + ", " + c.link + ", , Other, True");
        r.Start();
        ASSERT_TRUE(r.Shown("PromotionPanel/Panel"));
        r.Press("PromotionPanel/Panel/Poster");
        EXPECT_FALSE(r.Shown("PromotionPanel/Panel"));
        const FakeShell& shell = *r.scene->system.shell;
        // `linksAsked` records the attempt and `linksOpened` only what was let through, so a
        // refused link still shows up once in the first. The panel opens whatever the link is; the
        // refusal comes at the press.
        ASSERT_EQ(shell.linksAsked.size(), 1u);
        EXPECT_EQ(shell.linksAsked[0], c.link);
        EXPECT_EQ(shell.linksOpened.size(), c.opened ? 1u : 0u);
    }
    Remote r;
    r.server.Put("/data", r.Data("True"));
    r.Start();
    r.Press("PromotionPanel/Panel/Back");
    EXPECT_FALSE(r.Shown("PromotionPanel/Panel"));
    EXPECT_TRUE(r.scene->system.shell->linksAsked.empty());
}

TEST(RemoteSettings, TheVersionIsComparedCharacterByCharacterAfterTrimmingItsPiece) {
    const std::string own = VersionText();
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool prompt;
        const char* outcome;
    };
    // Any difference prompts, not just a higher number: 0.0.1 does so as much as 99.0.0 would. A
    // document needs four pieces and a flag of True or False, so three pieces or a flag of "1" end
    // in an error without a prompt, although 99.0 differs from the game's version.
    const Case cases[] = {
        {"equal", "Ride on," + own + ",x,False", 200, false, "ok"},
        {"equal after trimming", "Ride on,\t" + own + " \n,x,False\n", 200, false, "ok"},
        {"a newer version", "Ride on, 99." + own + ", x, False", 200, true, "ok"},
        {"an older version", "Ride on, 0.0.1, x, false", 200, true, "ok"},
        {"empty", "", 200, false, "empty"},
        {"three pieces", "Ride on, 99.0, x", 200, false, "error"},
        {"no flag word", "Ride on, 99.0, x, 1", 200, false, "error"},
        {"404", "", 404, false, "error"},
        {"500", "", 500, false, "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Remote r;
        // An empty data document keeps the promotion out of the way and still lets the version
        // check run.
        r.server.Put("/data", "");
        r.server.Put("/version", c.body, c.status);
        r.Start();
        EXPECT_EQ(r.Shown("UpdatePanel"), c.prompt);
        EXPECT_EQ(r.remote().updateShown(), c.prompt);
        EXPECT_EQ(RemoteOutcomeName(r.remote().versionOutcome()), std::string(c.outcome));
    }
    // letter case counts; the game's own version has none, so the rule is pinned on its own
    EXPECT_TRUE(SameVersion("1.2.0-beta", "1.2.0-beta"));
    EXPECT_FALSE(SameVersion("1.2.0-beta", "1.2.0-Beta"));
    // The comparison itself does not trim. That is done on the piece beforehand, which is why the
    // padded version above still counts as equal.
    EXPECT_FALSE(SameVersion("1.2.0", "1.2.0 "));
}

TEST(RemoteSettings, ACompulsoryUpdateHasNoDismissButtonAndUpdateOpensTheStoreAndKeepsThePanel) {
    Remote r;
    r.server.Put("/data", "");
    // The fourth piece makes the update compulsory, and as in the data document its letter case
    // does not matter.
    r.server.Put("/version", "Update now, 99.0.0, x, TRUE");
    r.Start();
    ASSERT_TRUE(r.Shown("UpdatePanel"));
    EXPECT_TRUE(r.remote().isForceUpdate);
    EXPECT_FALSE(r.Shown("UpdatePanel/Later"));
    // alone, UPDATE stands in the panel's middle
    EXPECT_EQ(r.At("UpdatePanel/Update").GetComponent<RectTransform>()->anchoredPosition().x, 0.0f);
    // Pressed twice to show that the panel and its button survive the first press: the store page
    // is opened once for each.
    r.Press("UpdatePanel/Update");
    r.Press("UpdatePanel/Update");
    EXPECT_TRUE(r.Shown("UpdatePanel"));
    EXPECT_EQ(r.scene->system.shell->linksOpened, (std::vector<std::string>{kStorePage, kStorePage}));
    // the dismiss operation does nothing either, and the button stays hidden whenever the panel is shown
    r.At("UpdatePanel").GetComponent<VersionInfo>()->OnCancleClick();
    EXPECT_TRUE(r.Shown("UpdatePanel"));
    r.At("UpdatePanel").SetActive(false);
    // Switched on while the panel is hidden, so that only showing the panel again can be what
    // hides the button.
    r.At("UpdatePanel/Later").SetActive(true);
    r.At("UpdatePanel").SetActive(true);
    EXPECT_FALSE(r.Shown("UpdatePanel/Later"));
}

TEST(RemoteSettings, AnOptionalUpdateIsDismissedByLaterOrClosedAfterUpdateOpensTheStore) {
    for (const char* button : {"Later", "Update"}) {
        SCOPED_TRACE(button);
        Remote r;
        r.server.Put("/data", "");
        r.server.Put("/version", "Update when you like, 99.0.0, x, False");
        r.Start();
        ASSERT_TRUE(r.Shown("UpdatePanel"));
        EXPECT_TRUE(r.Shown("UpdatePanel/Later"));
        r.Press(std::string("UpdatePanel/") + button);
        EXPECT_FALSE(r.Shown("UpdatePanel"));
        // Both buttons close an optional prompt, so the number of opened links is what tells them
        // apart: one for Update, none for Later.
        EXPECT_EQ(r.scene->system.shell->linksOpened.size(), std::string(button) == "Update" ? 1u : 0u);
    }
}

TEST(RemoteSettings, ASecondGarageVisitFetchesNothingAgainAndTheFirstCheckKeepsItsFields) {
    Remote r;
    r.server.Put("/data", r.Data("False"));
    r.Start();
    RemoteSettings* first = RemoteSettings::Instance;
    ASSERT_NE(first, nullptr);
    // Taken after the first visit has finished, so any later request would raise the count.
    const std::size_t asked = r.server.requests().size();
    EXPECT_EQ(asked, 3u);  // data, picture, version
    for (int visit = 0; visit < 2; ++visit) {
        (*r.scene)->LoadSceneNow("RemoteGarage");
        r.scene->Run(5);
    }
    EXPECT_EQ(r.server.requests().size(), asked);
    // The instance from the first visit outlives the scene loads and is not replaced by one from a
    // later garage, which is how its fields stay readable.
    EXPECT_EQ(RemoteSettings::Instance, first);
    EXPECT_EQ(first->applinkURLAndroid, "https://store.example/other");
    EXPECT_FALSE(r.Shown("PromotionPanel/Panel"));
}

TEST(RemoteSettings, EachAnswerArrivesOnTheFrameAfterItsRequestHoweverSlowTheServer) {
    // the frame on which each panel opens, with the server answering at once and after a pause
    auto framesToOpen = [](double delay) {
        Remote r;
        r.server.Put("/data", r.Data("True"), 200, delay);
        r.server.Put("/version", "New, 99.0.0, x, False", 200, delay);
        // No frames are run here, so that the loop below counts them from the first one.
        r.Start("RemoteGarage", 0);
        std::vector<int> opened;
        for (int frame = 1; frame <= 6; ++frame) {
            r.scene->Run(1);
            // Packs both panels into one number: 1 for the promotion, 2 for the update prompt, 3
            // for both.
            opened.push_back(r.Shown("PromotionPanel/Panel") * 1 + r.Shown("UpdatePanel") * 2);
        }
        return opened;
    };
    const std::vector<int> quick = framesToOpen(0);
    // Neither panel is open after frames 1 and 2, and both are from frame 3 on. The promotion
    // needs two answers by then, the data and the picture.
    EXPECT_EQ(quick, (std::vector<int>{0, 0, 3, 3, 3, 3}));
    // A 0.3 s pause must not shift any frame: the run waits for the answer instead of letting
    // frames pass, so results do not depend on how fast the server is.
    EXPECT_EQ(framesToOpen(0.3), quick);
}

TEST(RemoteSettings, ThePanelsOpenOverTheGarageMenuAndTakeTheKeyboardFocusFromIt) {
    Remote r;
    r.server.Put("/data", r.Data("True"));
    r.server.Put("/version", "New, 99.0.0, x, False");
    r.Start("Garage");
    ASSERT_TRUE(r.Shown("PromotionPanel/Panel"));
    ASSERT_TRUE(r.Shown("UpdatePanel"));
    UiNavigation& navigation = (*r.scene)->Find("Canvas")->GetComponent<Canvas>()->navigation();
    // With both panels open the update prompt wins the focus over the promotion.
    EXPECT_EQ(navigation.focused(), r.At("UpdatePanel/Update").GetComponent<Button>());
    // Enter updates rather than riding off behind the prompt
    navigation.Submit();
    r.scene->Run(1);
    EXPECT_EQ(r.scene->system.shell->linksOpened, std::vector<std::string>{kStorePage});
    EXPECT_TRUE(r.Shown("MainPanel"));
    EXPECT_FALSE(r.Shown("DriveTypePanel"));
}

TEST(RemoteSettings, ThePromotionAloneTakesTheKeyboardFocusToItsBackButton) {
    Remote r;
    r.server.Put("/data", r.Data("True"));
    r.Start("Garage");
    ASSERT_TRUE(r.Shown("PromotionPanel/Panel"));
    EXPECT_FALSE(r.Shown("UpdatePanel"));
    UiNavigation& navigation = (*r.scene)->Find("Canvas")->GetComponent<Canvas>()->navigation();
    // The focus is on Back and not on the poster, so submitting straight away closes the promotion
    // instead of following its link. The update prompt stays shut here because the fixture serves
    // the game's own version.
    EXPECT_EQ(navigation.focused(), r.At("PromotionPanel/Panel/Back").GetComponent<Button>());
}

TEST(RemoteSettings, WithoutANetworkTheGarageOpensNeitherPanel) {
    // This client answers with an error instead of connecting, so both checks finish as errors and
    // the garage menu remains usable.
    TestScene scene(FixtureDir(), 1, {MakeNullHttpClient()});
    LogLines log;
    scene->LoadSceneNow("Garage");
    scene.Run(10);
    log.Stop();
    Transform& canvas = scene->Find("Canvas")->transform();
    EXPECT_FALSE(canvas.Find("PromotionPanel/Panel")->gameObject().activeInHierarchy());
    EXPECT_FALSE(canvas.Find("UpdatePanel")->gameObject().activeInHierarchy());
    EXPECT_TRUE(canvas.Find("MainPanel")->gameObject().activeInHierarchy());
    ASSERT_NE(RemoteSettings::Instance, nullptr);
    EXPECT_EQ(RemoteSettings::Instance->dataOutcome(), RemoteOutcome::Error);
    EXPECT_EQ(RemoteSettings::Instance->versionOutcome(), RemoteOutcome::Error);
    // One search string spanning both lines, so they have to follow each other directly and in
    // this order.
    EXPECT_TRUE(log.Has("debug: Error : no network in this run\ndebug: Not Connected\n")) << log.text;
}

TEST(HeadlessReport, SaysWhatTheRemoteCheckCameToAndTheGamesOwnVersion) {
    LocalHttpServer server;
    server.Put("/picture", PngBytes(64, 32));
    server.Put("/data", server.Url("/picture") + ", https://store.example/other, , Other, True");
    server.Put("/version", "New, 99.0.0, x, False");
    TempDir dir;
    // Only the addresses and the permission to fetch are given; the time-out and the caps are left
    // out, and the ride still has to work without them.
    const nlohmann::json local = {{"remote",
                                   {{"base_urlget", server.Url("/data")},
                                    {"versionLink", server.Url("/version")},
                                    {"fetchHeadless", true}}}};
    struct Case {
        const char* what;
        std::string scene;
        nlohmann::json settings;  // null: the shipped settings
        nlohmann::json remote;
    };
    const std::string own = VersionText();
    // "skipped" means that no check took place, as in a ride that does not load the garage.
    // "error" means that the garage did check but had no network, the default for a headless run.
    // Only `fetchHeadless` in the last case lets the requests out.
    const Case cases[] = {
        {"a ride without the garage",
         "Level1",
         nullptr,
         {{"data", "skipped"}, {"version", "skipped"}, {"promotion_shown", false}, {"update_shown", false}}},
        {"the garage, which a headless run lets fetch nothing",
         "Garage",
         nullptr,
         {{"data", "error"}, {"version", "error"}, {"promotion_shown", false}, {"update_shown", false}}},
        {"the garage fetching from this machine",
         "Garage",
         local,
         {{"data", "ok"}, {"version", "ok"}, {"promotion_shown", true}, {"update_shown", true}}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RideOptions options;
        options.scene = c.scene;
        options.seconds = 1;
        // A directory of its own for each run, so nothing one ride saves can affect the next.
        options.dataDir = dir.path() / std::to_string(run++);
        if (!c.settings.is_null()) options.settingsFile = dir.Write("settings.json", c.settings.dump());
        // Copied because the case is const; the version is added here since it is the same in all
        // three.
        nlohmann::json expected = c.remote;
        expected["own_version"] = own;
        // Compares the whole object, so a key missing from the report or added to it fails the
        // test too.
        EXPECT_EQ(RunRide(options)["services"]["remote"], expected);
    }
}

TEST(BuildSettingsFile, TheRemoteSectionHoldsAddressesAndCapsWithinTheirRanges) {
    TestScene scene;
    auto shipped = BuildSettings::Of(scene->content());
    EXPECT_FALSE(shipped->remote.fetchHeadless);
    EXPECT_NE(shipped->storePage.find("id=com.quillmere.lanesprinter"), std::string::npos);
    // `HttpUrlRefusal` returns the reason an address is refused, so an empty result means it is
    // accepted.
    EXPECT_TRUE(HttpUrlRefusal(shipped->remote.base_urlget).empty());
    EXPECT_TRUE(HttpUrlRefusal(shipped->remote.versionLink).empty());
    // Pairs a settings document with the message it has to produce, which names the field by its
    // full path. Wrong schemes, wrong types, out-of-range numbers and unknown keys are refused
    // rather than replaced by a default: "base_url" is an error, not another spelling of
    // "base_urlget".
    const SettingsRefusal cases[] = {
        {R"({"remote": {"base_urlget": "file:///etc/passwd"}})",
         "settings.json: field 'remote.base_urlget': only http and https addresses are fetched"},
        {R"({"remote": {"versionLink": 7}})",
         "settings.json: field 'remote.versionLink': expected an address"},
        {R"({"remote": {"maxPictureWidth": 0}})", "settings.json: field 'remote.maxPictureWidth'"},
        {R"({"remote": {"maxDocumentBytes": 1e12}})", "settings.json: field 'remote.maxDocumentBytes'"},
        {R"({"remote": {"timeoutSeconds": 0}})",
         "settings.json: field 'remote.timeoutSeconds': expected a number of seconds from 0.1 to 600, got 0"},
        {R"({"remote": {"fetchHeadless": "yes"}})",
         "settings.json: field 'remote.fetchHeadless': expected true"},
        {R"({"remote": {"base_url": ""}})", "settings.json: field 'remote.base_url': unknown key"},
        {R"({"links": {"storePage": "sh -c x"}})", "settings.json: field 'links.storePage'"},
    };
    ExpectEachRefused(cases);
}

}  // namespace
}  // namespace ls::test
