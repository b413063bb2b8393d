/*
 * Checks the HTTP clients against a server on the same machine, against a fake that is answered by
 * hand, and against a client with no network. The rule running through the tests is that results
 * wait until Deliver runs or, in a scene, until the start of a frame, and then come out in the
 * order in which the requests were made. A request handle reports delivered() once that has
 * happened, and its response is read after that. Tests with real sockets poll Deliver against a
 * deadline, while the fake and offline clients need no waiting on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/Recorder.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

using namespace std::chrono_literals;

/// Hands over the client's results until none is left or ten seconds have passed.
void DeliverAll(HttpClient& client) {
    // A steady clock keeps the limit right even if the system time changes during the run. Running
    // out of time raises no failure here: the loop just ends with requests still pending, so the
    // caller has to check that its results arrived.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    client.Deliver();
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        client.Deliver();
    }
}

TEST(HttpUrlCheck, OnlyHttpAndHttpsAddressesWithAHostAndNoControlCharactersPass) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Upper-case HTTPS passes, so the scheme is matched without regard to case. The refused rows
    // cover other schemes, a single slash, a host missing even though a port follows, a space,
    // control characters including 0x7f, and non-ASCII bytes in the host.
    const Case cases[] = {
        {"http://127.0.0.1:8080/text", true},
        {"HTTPS://example.org/doc?x=1", true},
        {"https://user@example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"http:/example.org/", false},
        {"http://", false},
        {"http://:80/", false},
        {"http://example.org/a b", false},
        {"http://example.org/\nHost: other", false},
        {"http://example.org/\t", false},
        {"http://example.org/\x7f", false},
        {"http://ex\xc3\xa4mple.org/", false},
        {"", false},
    };
    // HttpUrlRefusal returns the reason for a refusal, so an empty result means the address may be
    // used.
    for (const Case& c : cases) EXPECT_EQ(HttpUrlRefusal(c.url).empty(), c.allowed) << c.url;
}

struct CurlClient : ::testing::Test {
    // Members are destroyed in reverse order, so the server outlives the fixture's hold on the
    // client and is still there while the client shuts down.
    LocalHttpServer server;
    std::shared_ptr<HttpClient> client = MakeCurlHttpClient();

    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported once and not as a row of failed requests.
    void SetUp() override { ASSERT_TRUE(server.running()); }
};

TEST_F(CurlClient, AnswersEachRouteOfTheLocalServerInRequestOrder) {
    struct Case {
        std::string url;
        bool binary;
        HttpLimits limits;
        bool ok;
        int status;
        std::string errorHas;  // a part of the error text; empty: none
        std::string body;
    };
    std::string bytes;
    // Holds all 256 byte values, zero included, so a body cut at a NUL or altered as text would
    // not compare equal.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    HttpLimits quick;
    quick.timeoutSeconds = 0.3;
    HttpLimits capped;
    // The two /big rows keep status 200 yet fail, and their expected body is empty: whatever was
    // read before the cap is not handed over.
    capped.maxBodyBytes = 1024;
    const std::string closed = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/text";
    const std::vector<Case> cases = {
        {server.Url("/text"), false, {}, true, 200, "", "hello, rider\n"},
        {server.Url("/bytes"), true, {}, true, 200, "", bytes},
        {server.Url("/missing"), false, {}, false, 404, "404", ""},
        {server.Url("/broken"), false, {}, false, 500, "500", ""},
        {server.Url("/slow"), false, quick, false, 0, "no answer within 300 ms", ""},
        {server.Url("/big"), false, capped, false, 200, "larger than 1024 bytes", ""},
        {server.Url("/big-unannounced"), true, capped, false, 200, "larger than 1024 bytes", ""},
        {server.Url("/loop"), false, {}, false, 302, "more than 3 redirects", ""},
        {server.Url("/to-file"), false, {}, false, 302, "", ""},
        {server.Url("/to-text"), false, {}, true, 200, "", "hello, rider\n"},
        {closed, false, {}, false, 0, "", ""},
    };
    std::vector<std::size_t> order;
    std::vector<HttpRequest> requests;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index is copied because the loop variable is gone by the time the callback runs,
        // while order is shared and has to outlive the delivery.
        auto done = [&order, i](const HttpResponse&) { order.push_back(i); };
        requests.push_back(c.binary ? client->GetBytes(c.url, done, c.limits)
                                    : client->GetText(c.url, done, c.limits));
    }
    DeliverAll(*client);
    // Fatal because the loop below indexes order by case, and DeliverAll may have given up before
    // every callback ran.
    ASSERT_EQ(order.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(order[i], i);
        ASSERT_TRUE(requests[i].delivered()) << c.url;
        const HttpResponse& r = requests[i].response();
        EXPECT_EQ(r.ok(), c.ok) << c.url << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_EQ(r.error.empty(), c.ok) << c.url << ": " << r.error;
        // Searching for an empty part succeeds on any text, so such a row is decided by the check
        // above, which ties the presence of an error to ok.
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.url << ": " << r.error;
        const std::string body = c.binary ? std::string(r.bytes.begin(), r.bytes.end()) : r.text;
        EXPECT_EQ(body, c.body) << c.url;
    }
    // the redirect loop stopped after the limit: its first request and three more
    std::size_t loops = 0;
    for (const std::string& path : server.requests()) loops += path == "/loop";
    EXPECT_EQ(loops, 4u);
}

TEST_F(CurlClient, APostSendsItsBodyWholeAndIsAnsweredInRequestOrderWithTheGets) {
    // The first post to /collect is answered with 500 and the later one is accepted, so a failure
    // in front must not hold up or reorder the rest.
    server.ScriptCollect({500});
    std::string lines;
    // Builds 42,890 bytes: 18 fixed characters on each of 2000 lines plus 6,890 digits. A body cut
    // short anywhere would differ from what the server collected.
    for (int i = 0; i < 2000; ++i) lines += "{\"event\":\"line " + std::to_string(i) + "\"}\n";
    std::vector<int> order;
    HttpRequest failed = client->PostText(server.Url("/collect"), "{\"a\":1}\n", "application/x-ndjson",
                                          [&](const HttpResponse&) { order.push_back(0); });
    HttpRequest text = client->GetText(server.Url("/text"), [&](const HttpResponse&) { order.push_back(1); });
    HttpRequest taken = client->PostText(server.Url("/collect"), lines, "application/x-ndjson",
                                         [&](const HttpResponse&) { order.push_back(2); });
    DeliverAll(*client);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(failed.response().status, 500);
    EXPECT_FALSE(failed.response().ok());
    EXPECT_TRUE(text.response().ok());
    EXPECT_TRUE(taken.response().ok()) << taken.response().error;
    // Only the accepted body is listed. The one answered with 500 does not show up among the
    // collected bodies.
    EXPECT_EQ(server.collected(), (std::vector<std::string>{lines}));
}

TEST_F(CurlClient, RefusedAddressesAreAnsweredWithAnErrorAndNeverSent) {
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "gopher://127.0.0.1:" + std::to_string(server.port()) + "/text",
        server.Url("/text\n"),
        server.Url("/text\r\nX-Injected: 1"),
        server.Url("/te xt"),
    };
    std::vector<HttpRequest> requests;
    for (const std::string& url : refused) requests.push_back(client->GetText(url));
    // A refusal is known without any network, yet it still waits for Deliver, so callers see the
    // same sequence as for a request that was sent.
    for (const HttpRequest& r : requests) EXPECT_FALSE(r.delivered());
    client->Deliver();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        ASSERT_TRUE(requests[i].delivered()) << refused[i];
        EXPECT_FALSE(requests[i].response().ok());
        EXPECT_NE(requests[i].response().error, "") << refused[i];
    }
    // Four of the addresses name the port of the running server, so a request that slipped through
    // would be listed here.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlClient, ClosingTheClientDoesNotWaitOutASlowServer) {
    server.slowSeconds = 60;
    client->GetText(server.Url("/slow"));
    // the server has the request before the client is closed
    for (int i = 0; i < 1000 && server.requests().empty(); ++i) std::this_thread::sleep_for(5ms);
    // The loop above waits at most 1000 times 5 ms, about five seconds. Without this check the
    // client could be closed before its request was under way, and the test would prove nothing.
    ASSERT_EQ(server.requests(), std::vector<std::string>{"/slow"});
    client.reset();
    EXPECT_EQ(server.answered(), 0) << "the client waited for the slow answer";
}

// Records, in the shared log, each delivery among the frame's hooks.
struct Asker : ::testing::Test {
    TestScene scene;
    // Bound to the scene's own client, so it must stay declared after scene, which is constructed
    // first.
    FakeHttpClient& http = *scene.system.http;

    void SetUp() override {
        scene->CreateObject("Host").AddComponent<Recorder>();
        // One frame runs before the log is cleared, so entries from the recorder's first frame do
        // not mix with those a test expects.
        scene.Run(1);
        Recorder::Log().clear();
    }
};

TEST_F(Asker, ResultsArriveAtTheStartOfAFrameInTheOrderTheRequestsWereMade) {
    HttpClient& client = *scene->FindService<HttpClient>();
    ASSERT_EQ(&client, &http);
    scene->time().timeScale = 0;  // no physics steps: the frame's hooks are Update and LateUpdate
    for (int i = 0; i < 3; ++i)
        client.GetText("http://127.0.0.1/doc" + std::to_string(i), [i](const HttpResponse& r) {
            Recorder::Log().push_back("doc" + std::to_string(i) + " " + r.text);
        });
    ASSERT_EQ(http.asked.size(), 3u);
    // the last one is answered first, then the first: only the first may be handed over yet
    http.Answer(2, 200, "c");
    http.Answer(0, 200, "a");
    scene.Run(1);
    // The answer to request 2 is already there but is held back, because request 1 in front of it
    // is still open.
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"doc0 a", "r.Update", "r.LateUpdate"}));
    Recorder::Log().clear();
    scene.Run(1);
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
    Recorder::Log().clear();
    // Answering request 1 releases both it and the waiting request 2 in the same frame, ahead of
    // Update.
    http.Answer(1, 200, "b");
    scene.Run(1);
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"doc1 b", "doc2 c", "r.Update", "r.LateUpdate"}));
}

TEST_F(Asker, ARequestMadeWhileResultsAreHandedOverWaitsForTheNextFrame) {
    std::shared_ptr<HttpClient> null = MakeNullHttpClient();
    int answers = 0;
    // The callback passes itself on, so it needs a name and captures itself by reference. It has
    // to stay alive for as long as Deliver may call it.
    std::function<void(const HttpResponse&)> again = [&](const HttpResponse& r) {
        ++answers;
        EXPECT_EQ(r.error, "no network in this run");
        null->GetText("http://127.0.0.1/again", again);
    };
    null->GetText("http://127.0.0.1/first", again);
    null->Deliver();
    // Each answer asks again, so a Deliver that kept going until nothing was pending would not
    // return. It hands over just what was waiting when it began.
    EXPECT_EQ(answers, 1);
    null->Deliver();
    EXPECT_EQ(answers, 2);
}

// The routine writes through its pointers after the wait, so the response and the frame counter
// must outlive it.
Routine AwaitDocument(HttpClient* client, Engine* engine, HttpResponse* got, uint64_t* frame) {
    *got = co_await Delivered(client->GetText("http://127.0.0.1/doc"));
    *frame = engine->time().frameCount;
}

TEST_F(Asker, ARoutineAwaitingARequestResumesOnTheFrameItsResultArrivesWithThatResult) {
    HttpResponse got;
    uint64_t resumed = 0;
    Recorder& host = *scene->FindObjectOfType<Recorder>();
    host.StartRoutine(AwaitDocument(&http, scene.engine.get(), &got, &resumed));
    scene.Run(3);
    EXPECT_EQ(resumed, 0u);
    http.Answer(0, 200, "the document");
    scene.Run(1);
    // The routine noted the frame count while that frame ran, so equality means it resumed in the
    // very frame that delivered the answer and not one later.
    EXPECT_EQ(resumed, scene->time().frameCount);
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.text, "the document");
}

TEST(NullHttpClient, AnswersEveryRequestWithAnErrorOnTheNextFrame) {
    TestScene scene(FixtureDir(), 1, {MakeNullHttpClient()});
    HttpClient& client = *scene->FindService<HttpClient>();
    HttpRequest text = client.GetText("https://127.0.0.1/doc");
    HttpRequest bytes = client.GetBytes("http://127.0.0.1/picture.png");
    EXPECT_FALSE(text.delivered());
    scene.Run(1);
    for (const HttpRequest& r : {text, bytes}) {
        ASSERT_TRUE(r.delivered());
        EXPECT_FALSE(r.response().ok());
        EXPECT_EQ(r.response().error, "no network in this run");
    }
}

TEST(LoopbackHttpClient, AnswersAtTheNextDeliveryHoweverSlowAndReachesNoOtherMachine) {
    LocalHttpServer server;
    // Long enough that a Deliver which did not wait for the answer would leave the first request
    // undelivered.
    server.slowSeconds = 0.3;
    std::shared_ptr<HttpClient> client = MakeLoopbackHttpClient();
    const std::string other = "no network in this run beyond this machine";
    struct Case {
        std::string url;
        int status;
        std::string error;  // a part of it; empty: none
    };
    const Case cases[] = {
        {server.Url("/slow"), 200, ""},
        {"http://localhost:" + std::to_string(server.port()) + "/text", 200, ""},
        {server.Url("/to-text"), 301, "HTTP status 301"},  // redirects are not followed
        {"http://example.org/doc", 0, other},
        {"http://127.0.0.1@example.org/doc", 0, other},
        {"http://127.0.0.1.example.org/doc", 0, other},
    };
    std::vector<HttpRequest> requests;
    for (const Case& c : cases) requests.push_back(client->GetText(c.url));
    // one delivery hands over every answer, the slow one included
    client->Deliver();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(requests[i].delivered());
        EXPECT_EQ(requests[i].response().status, cases[i].status);
        EXPECT_NE(requests[i].response().error.find(cases[i].error), std::string::npos);
        EXPECT_EQ(requests[i].response().error.empty(), cases[i].error.empty())
            << requests[i].response().error;
    }
    // A followed redirect would add a second /text after /to-text, and the list is compared in
    // full.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/slow", "/text", "/to-text"}));
}

}  // namespace
}  // namespace ls::test
