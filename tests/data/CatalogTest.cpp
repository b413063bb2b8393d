/*
 * Checks how catalog.json is read and what a ride makes of it. The first test pins the values of
 * the game's own catalog, and the second feeds in malformed ones and checks the error text. The
 * last two load Level1 with a catalog of their own: an unreadable one, where the ride goes on
 * without a rider, and one with a fifth bike, where the entry's values are followed into the bike,
 * the traffic and the autopilot. These tests put a temporary folder ahead of the game's content,
 * so its catalog.json is the one found while templates and scenes still come from the folders
 * behind it.
 */
#include "data/Catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "rider/Autopilot.h"
#include "rider/BikeController.h"
#include "support/TempDir.h"
#include "support/TestScene.h"
#include "traffic/TrafficCar.h"

namespace ls::test {
namespace {

// Comments in the file are accepted. A file that is missing or malformed makes the parse throw,
// which fails the calling test.
Json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

// The game's catalog holds the values the rider's name used to pick, unchanged.
TEST(Catalog, TheGamesCatalogListsEachBikeWithItsTemplatesDriveAndTrafficPace) {
    SceneLibrary content(DefaultContentDir());
    const std::shared_ptr<const Catalog> catalog = Catalog::Of(content);
    EXPECT_EQ(Catalog::Of(content), catalog) << "read once and shared";
    struct Row {
        const char* ride;
        const char* model;
        float drive, minForce, maxForce;
        int delayMin, delayMax;
    };
    // Racer_1, for example, has drive 165000, traffic force from 45 to 50 and a lane change delay
    // of 14 to 15 seconds. The rows stand in catalog order, and a stored "CurrentBike" counts in
    // that order from 0, so moving an entry would change which bike a saved game rides.
    const Row rows[] = {{"Racer_1", "BikeModel_Sport", 165000, 45, 50, 14, 15},
                        {"Racer_2", "BikeModel_Naked", 180000, 50, 60, 13, 14},
                        {"Racer_3", "BikeModel_Cruiser", 200000, 60, 70, 11, 12},
                        {"Racer_4", "BikeModel_Enduro", 220000, 60, 70, 10, 11}};
    // Asserted, because the loop indexes the catalog's bikes by the number of rows.
    ASSERT_EQ(catalog->bikes.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const CatalogBike& bike = catalog->bikes[i];
        SCOPED_TRACE(bike.name);
        EXPECT_EQ(bike.ride, rows[i].ride);
        EXPECT_EQ(bike.model, rows[i].model);
        EXPECT_EQ(bike.drive, rows[i].drive);
        // The traffic block is looked at through a pointer-like value that may be empty, so it has
        // to be there before the lines below read it.
        ASSERT_TRUE(bike.traffic);
        EXPECT_EQ(bike.traffic->minForce, rows[i].minForce);
        EXPECT_EQ(bike.traffic->maxForce, rows[i].maxForce);
        EXPECT_EQ(bike.traffic->laneChangeDelayMin, rows[i].delayMin);
        EXPECT_EQ(bike.traffic->laneChangeDelayMax, rows[i].delayMax);
    }
    EXPECT_EQ(catalog->bikes[0].price, 0) << "bike 0 is owned from the first start";
    EXPECT_EQ(catalog->lanes, (std::vector<float>{-15, -5, 5, 15}));
    ASSERT_EQ(catalog->ways.size(), 2u);
    EXPECT_EQ(catalog->OncomingLanes(0), 0);
    EXPECT_EQ(catalog->OncomingLanes(1), 2);
    EXPECT_EQ(catalog->OncomingLanes(7), 0) << "a way the catalog does not list is one-way";
    EXPECT_EQ(catalog->driveTypes.size(), 4u);
    ASSERT_EQ(catalog->levels.size(), 3u);
    // the level panel loads level i as the scene "Level" + (i + 1): the catalog's scenes agree
    for (std::size_t i = 0; i < catalog->levels.size(); ++i)
        EXPECT_EQ(catalog->levels[i].scene, "Level" + std::to_string(i + 1));
}

// Each case: the catalog's text, with BIKE standing for a good bike entry, and what the one line says.
TEST(Catalog, AMalformedCatalogIsRefusedWithOneLineNamingTheFileEntryFieldAndValue) {
    // The closing brace is left off so that a case can add fields to the entry before closing it:
    // bike followed by , "price": -5} makes one entry with a bad price.
    const std::string bike = R"({"name": "A", "ride": "Racer_1", "model": "BikeModel_Sport")";
    const std::string lanes = R"("lanes": [-15, -5, 5, 15])";
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Most cases break one thing in an otherwise good catalog, so the message can be traced to it.
    // Entries are counted from 0, so the bad price in the second bike is reported as 'bikes[1]'.
    // The expected texts are parts of the message, to be found in it in whatever order.
    const Case cases[] = {
        {R"({"bikes": [)", {"invalid JSON"}},
        {R"([1, 2])", {"a catalog is one object, got [1,2]"}},
        {"{" + lanes + "}", {"field 'bikes': missing"}},
        {R"({"bikes": [], )" + lanes + "}", {"field 'bikes': expected a list of at least one entry, got []"}},
        {R"({"bikes": [)" + bike + "}, " + bike + R"(, "price": "ten"}], )" + lanes + "}",
         {"entry 'bikes[1]'", "field 'price'", "expected a whole number, got \"ten\""}},
        {R"({"bikes": [)" + bike + R"(, "price": -5}], )" + lanes + "}",
         {"entry 'bikes[0]'", "field 'price'", "number -5 is out of range"}},
        {R"({"bikes": [{"name": "A", "ride": "Racer_9", "model": "BikeModel_Sport"}], )" + lanes + "}",
         {"entry 'bikes[0]'", "field 'ride'", "no template \"Racer_9\""}},
        {R"({"bikes": [{"name": "A", "ride": "../scenes/Level1", "model": "BikeModel_Sport"}], )" + lanes +
             "}",
         {"field 'ride'", "\"../scenes/Level1\" is not a template name"}},
        {R"({"bikes": [{"name": "A", "ride": "Racer_1"}], )" + lanes + "}",
         {"entry 'bikes[0]'", "field 'model': missing"}},
        {R"({"bikes": [)" + bike + R"(, "speed": 3}], )" + lanes + "}",
         {"entry 'bikes[0]'", "field 'speed'", "unknown key"}},
        {R"({"bikes": [)" + bike + R"(, "drive": 1e9}], )" + lanes + "}",
         {"field 'drive'", "1e+09 is out of bounds"}},
        {R"({"bikes": [)" + bike +
             R"(, "traffic": {"minForce": 50, "maxForce": 40, "laneChangeDelay": [1, 2]}}], )" + lanes + "}",
         {"field 'traffic.maxForce'", "40 is below minForce 50"}},
        {R"({"bikes": [)" + bike +
             R"(, "traffic": {"minForce": 5, "maxForce": 6, "laneChangeDelay": [15]}}], )" + lanes + "}",
         {"field 'traffic.laneChangeDelay'",
          "expected two whole numbers of seconds like [14, 15], got [15]"}},
        {R"({"bikes": [)" + bike + R"(, "traffic": {"minForce": 5, "maxForce": 6}}], )" + lanes + "}",
         {"field 'traffic.laneChangeDelay': missing"}},
        {R"({"bikes": [)" + bike + R"(}], "lanes": [5, -5]})",
         {"entry 'lanes[1]'", "-5 is not right of the lane before it"}},
        {R"({"bikes": [)" + bike + R"(}], )" + lanes +
             R"(, "ways": [{"name": "A"}, {"name": "B", "oncomingLanes": 5}]})",
         {"entry 'ways[1]'", "field 'oncomingLanes'", "number 5 is out of range (0 to 4)"}},
        {R"({"bikes": [)" + bike + R"(}], )" + lanes + R"(, "levels": [{"scene": "Level9", "name": "L"}]})",
         {"entry 'levels[0]'", "field 'scene'", "no scene \"Level9\""}},
        {R"({"bikes": [)" + bike + R"(}], )" + lanes + R"(, "driveTypes": [{"name": ""}]})",
         {"entry 'driveTypes[0]'", "field 'name'", "got \"\""}},
        {R"({"bikes": [)" + bike + R"(}], )" + lanes + R"(, "shop": 1})", {"field 'shop'", "unknown key"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("catalog.json", c.text);
        // The folder with the broken catalog comes first. The game's content stays behind it, so
        // that "Racer_1" is a known template and "Racer_9" is refused for being unknown.
        SceneLibrary content(std::vector<std::filesystem::path>{dir.path(), DefaultContentDir()});
        // Stays as it is if nothing is thrown, so a catalog that was wrongly accepted fails the
        // checks below and shows this word.
        std::string message = "accepted";
        try {
            Catalog::Of(content);
        } catch (const ContentError& e) {
            // Exceptions of other types are not caught here and fail the test.
            message = e.what();
        }
        SCOPED_TRACE(c.text);
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // A result of 0 from rfind with position 0 means the message begins with the path of the
        // file.
        EXPECT_EQ(message.rfind((dir.path() / "catalog.json").string(), 0), 0u) << message;
        for (const std::string& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

// A ride whose catalog cannot be read says why and creates no rider; nothing reading the catalog later
// in the ride throws or stops the frames.
TEST(Catalog, ARideWithACatalogItCannotReadSaysSoAndRunsWithoutARider) {
    TempDir dir;
    // The ride is a number where a template name is needed, so the catalog as a whole is refused.
    dir.Write("catalog.json", R"({"bikes": [{"name": "A", "ride": 7}], "lanes": [0]})");
    TestScene scene(dir.path());
    // Capture starts before the level is loaded, so that messages logged during the load are in
    // it.
    Log::StartCapture();
    scene->LoadSceneNow("Level1");
    scene->CreateObject("Autopilot").AddComponent<Autopilot>();
    // Five seconds with an autopilot and no bike: the frames have to get through this without an
    // exception.
    scene.RunFor(5);
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("catalog.json: entry 'bikes[0]': field 'ride': expected a text"), std::string::npos)
        << log;
    EXPECT_NE(log.find("the catalog has no bikes: no rider is created"), std::string::npos) << log;
    EXPECT_EQ(scene->FindObjectOfType<BikeController>(), nullptr);
}

// A fifth bike is one catalog entry and one template (tests/fixtures: catalog/FifthBike.json added to the
// game's catalog, templates/Racer_5.json): stored as "CurrentBike" 4, it rides the first level headless,
// with its own drive, and the traffic keeps its pace.
TEST(Catalog, AFifthBikeAddedByDataAloneRidesTheFirstLevel) {
    TempDir dir;
    Json catalog = ReadJson(DefaultContentDir() / "catalog.json");
    catalog["bikes"].push_back(ReadJson(FixtureDir() / "catalog" / "FifthBike.json"));
    dir.Write("catalog.json", catalog.dump());
    // The extended catalog comes from the first folder, the Racer_5 template from the fixtures,
    // and the level and the other templates from the game's content.
    auto content = std::make_shared<SceneLibrary>(
        std::vector<std::filesystem::path>{dir.path(), FixtureDir(), DefaultContentDir()});
    std::shared_ptr<PrefStore> prefs = PrefStore::InMemory();
    // as a headless ride starts: a seeded store that names the fifth bike
    SeedFirstRun(*prefs, 500, 1280, 720);
    // Counted from 0, so 4 is the fifth entry. It is stored before the level loads, since the
    // rider is created during that load.
    prefs->SetInt(keys::kCurrentBike, 4);
    Engine engine(EngineSetup{content, prefs, 42});
    engine.LoadSceneNow("Level1");
    auto& pilot = engine.CreateObject("Autopilot").AddComponent<Autopilot>();
    auto* bike = engine.FindObjectOfType<BikeController>();
    ASSERT_NE(bike, nullptr);
    // The name shows that the rider is a copy of the new template and not one of the game's four.
    EXPECT_EQ(bike->gameObject().name(), "Racer_5(Clone)");
    EXPECT_EQ(bike->catalogBike, 4);
    const auto* frame =
        bike->transform().Find("Chassis/Body/Frame")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->mesh);

    // A set keeps each distinct delay once, however many cars and frames show it.
    std::set<float> delays;
    std::size_t cars = 0;
    // 1800 frames of a sixtieth of a second make a ride of 30 seconds.
    for (int frameIndex = 0; frameIndex < 30 * 60; ++frameIndex) {
        engine.RunFrame(1.0f / 60.0f);
        // the cars the spawner drops around the rider, once they have started
        for (TrafficCar* car : engine.FindObjectsOfType<TrafficCar>()) {
            // Cars that have not started are skipped, as are those behind the bike or less than
            // 100 ahead of it. With the bike at z 1000, a car at 1099 is passed over and one at
            // 1100 is checked.
            if (car->startSpeed == 0 || car->transform().position().z < bike->transform().position().z + 100)
                continue;
            // Counts sightings and not separate cars, since a car is met again on later frames. It
            // is there to show that the checks in this loop ran at all.
            ++cars;
            EXPECT_EQ(car->minForce, 65.0f);
            EXPECT_EQ(car->maxForce, 75.0f);
            delays.insert(car->sideMovingRandomize);
        }
    }
    // The game's own four bikes have drives from 165000 to 220000, so this value can come from the
    // new entry alone.
    EXPECT_EQ(bike->moveSpeed, 240000.0f);
    EXPECT_GT(bike->distanceTravelled, 3000.0f);
    EXPECT_GT(bike->currentSpeed, 150.0f);
    EXPECT_GT(cars, 0u);
    // Both ends of the delay range have to turn up during the ride, and no value besides them.
    EXPECT_EQ(delays, (std::set<float>{9, 10}));
    EXPECT_EQ(pilot.laneCentres, (std::vector<float>{-15, -5, 5, 15}))
        << "the autopilot rides the catalog's lanes";
}

}  // namespace
}  // namespace ls::test
