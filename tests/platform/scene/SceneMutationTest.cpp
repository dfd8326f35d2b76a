// Damaged copies of the shipped scenes and templates: whatever a file holds,
// the game loads it and runs 60 frames, or refuses it with an error naming
// the file and the JSON pointer. Never a crash, a hang or a sanitizer report.
//
// A fixed seed and a bounded number of cases run with the tests; `make fuzz`
// runs many more (TK_FUZZ_CASES, TK_FUZZ_SEED, TK_FUZZ_FIRST choose them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/AutoplayPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/BackendClient.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TemplateLibrary.h"
#include "support/GameStatics.h"
#include "support/SceneMutator.h"
#include "support/ScriptedTransport.h"

namespace tk::test {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int FRAMES = 60;
// Far above the shipped game's thousand objects, low enough that a runaway
// case ends quickly.
constexpr int LIVE_OBJECT_BUDGET = 20000;

// An unset or empty variable gives the fallback. Text is read in base 10 up to the first character
// that is no digit, so "12x" gives 12, and text with no number in front gives 0 rather than the
// fallback.
long long EnvNumber(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

struct ShippedFile {
    std::string relative; // "scenes/game.json"
    std::string scene;    // the scene that loads it
    Json doc;
};

// The game's systems around a fresh engine, as the application sets them up.
struct HeadlessGame {
    // Members are built from top to bottom and destroyed in reverse: input exists before the
    // scripted source that is given it, and the engine goes first, before the systems registered
    // with it.
    InputSystem input;
    ScriptedInput scripted { input };
    PhysicsWorld physics;
    AudioSystem audio { AudioSystem::Output::Null };
    BackendClient backend { std::make_unique<ScriptedTransport>(), BackendSettings { "http://backend.test", "T1" } };
    Engine engine;

    HeadlessGame()
    {
        engine.AddSystem(input);
        engine.AddSystem(backend);
        engine.AddSystem(physics);
        engine.AddSystem(audio);
        Time::SetTargetFrameRate(30);
        game::GameStatics::Reset();
    }
};

// The cases are dealt to a few shards that ctest runs side by side.
constexpr int SHARDS = 4;

// Works on a temporary asset folder of links to the shipped files. A case swaps one link for a
// damaged file and puts the link back, so a scene never meets more than one damaged file. The
// parameter is the shard number.
class SceneMutation : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        source = TK_SOURCE_ASSETS_DIR;
        ProjectSettings::Get().Load(source + "/project.json");
        // The process id keeps shards that run side by side out of each other's folders. Whatever
        // an earlier process with the same id left there is removed first.
        assets = ::testing::TempDir() + "/scene-mutation-" + std::to_string(::getpid());
        fs::remove_all(assets);
        fs::create_directories(assets + "/scenes");
        fs::create_directories(assets + "/templates");
        fs::create_symlink(source + "/project.json", assets + "/project.json");
        for (const char* folder : { "scenes", "templates" })
            for (auto& entry : fs::directory_iterator(source + "/" + folder))
                if (entry.path().extension() == ".json") {
                    std::string relative = std::string(folder) + "/" + entry.path().filename().string();
                    fs::create_symlink(entry.path(), assets + "/" + relative);
                    std::ifstream in(entry.path());
                    // The scene name stays empty here. AssignScenes fills it in, and can only do
                    // so once all files are listed.
                    files.push_back({ relative, {}, Json::parse(in) });
                    if (std::string(folder) == "templates")
                        templateNames.push_back(entry.path().stem().string());
                }
        AssignScenes();
    }
    void TearDown() override { fs::remove_all(assets); }

    // Each template is tried through the first shipped scene that reaches it.
    void AssignScenes()
    {
        // Reads the shipped folder rather than the copy, so the links between scenes and templates
        // come from undamaged files.
        scene::TemplateLibrary library(source);
        std::map<std::string, std::string> sceneOf;
        for (auto& file : files) {
            if (!file.relative.starts_with("scenes/"))
                continue;
            file.scene = fs::path(file.relative).stem().string();
            std::vector<std::string> errors;
            const scene::SceneDesc* desc = library.LoadScene(file.scene, errors);
            ASSERT_TRUE(desc) << file.relative << " does not load";
            std::vector<const Template*> pending = desc->namedTemplates;
            std::set<const Template*> seen;
            // Walks everything the scene names, directly or through other templates. The seen set
            // ends the walk when templates name each other or share a child, and try_emplace keeps
            // the first scene that reached a template.
            while (!pending.empty()) {
                const Template* t = pending.back();
                pending.pop_back();
                if (!seen.insert(t).second)
                    continue;
                sceneOf.try_emplace(t->name(), file.scene);
                pending.insert(pending.end(), t->namedTemplates().begin(), t->namedTemplates().end());
            }
        }
        // A second pass, because a template's scene is known only after the scenes have been
        // walked, wherever they stand in the list.
        for (auto& file : files)
            if (file.relative.starts_with("templates/")) {
                auto it = sceneOf.find(fs::path(file.relative).stem().string());
                ASSERT_NE(it, sceneOf.end()) << file.relative << " is named by no shipped scene";
                file.scene = it->second;
            }
    }

    // The values also index the tally in the test, so they must stay 0, 1 and 2 or the tally must
    // change with them.
    enum Outcome { RAN, REFUSED, STOPPED };

    // Loads the scene over the damaged assets and runs it; returns a failure
    // description, or an empty string when the case behaved.
    std::string RunCase(const ShippedFile& file, uint64_t seed, Outcome& outcome)
    {
        // Set before anything can return, since the caller counts the outcome even when the case
        // fails. It becomes RAN once the scene has loaded, and STOPPED if a build limit ends it.
        outcome = REFUSED;
        // The settings are shared by the whole process, so each case starts from the shipped
        // values before it lowers or raises the object limit.
        ProjectSettings::Get().Load(source + "/project.json");
        ProjectSettings::Get().maxLiveObjects = LIVE_OBJECT_BUDGET;
        Random::InitState(seed);
        HeadlessGame game;
        // A new library for each case reads the folder as it is now, with this case's damaged file
        // in it.
        scene::TemplateLibrary library(assets);
        std::vector<std::string> errors;
        const scene::SceneDesc* desc = library.LoadScene(file.scene, errors);
        if (!desc) {
            // "<assets>/<folder>/<name>.json: /<pointer>: <what>"
            for (auto& e : errors) {
                size_t at = e.find(".json: /");
                // The text searched for is 8 characters long, so the second search starts just
                // after the pointer's first slash. In "game.json: /objects/3: not a number" it
                // finds the colon after the 3. One error of this form is enough.
                if (e.starts_with(assets + "/") && at != std::string::npos && e.find(": ", at + 8) != std::string::npos)
                    return {};
            }
            return "refused without a file and pointer: " + (errors.empty() ? std::string("no errors") : errors[0]);
        }
        // Called with a scene name whenever the engine has to build one. A name that does not load
        // builds nothing, and its errors are dropped, because the first load above has already
        // judged them for this case's own scene.
        game.engine.SetSceneBuilder([&](Engine&, const std::string& name) {
            std::vector<std::string> ignored;
            if (const scene::SceneDesc* again = library.LoadScene(name, ignored))
                scene::TemplateLibrary::BuildScene(*again);
        });
        SceneObject& player = game.engine.CreateObject("Autoplay");
        game.engine.MarkPersistent(player);
        game.engine.BeginBatch();
        player.AddComponent<app::AutoplayPlayer>(game.scripted);
        game.engine.EndBatch();
        // Set ahead of the try block because building the scene can already hit a limit, which
        // then replaces it. Any other exception leaves this function and fails the test.
        outcome = RAN;
        try {
            game.engine.LoadSceneNow(file.scene);
            // A game that asks to quit ends early and still counts as having run.
            for (int frame = 0; frame < FRAMES && !game.engine.quitRequested(); ++frame)
                game.engine.RunFixedFrame();
        } catch (const scene::BuildLimitError& e) {
            outcome = STOPPED;
            std::string what = e.what();
            // The message has to begin with the assets path; finding it further in is not enough.
            if (what.find(assets + "/") != 0)
                return "stopped without naming the file: " + what;
        }
        return {};
    }

    std::string source;
    std::string assets;
    std::vector<ShippedFile> files;
    std::vector<std::string> templateNames;
};

} // namespace

// The case number alone picks the shard and the mutator, and together with the seed it fixes every
// random choice. That is why a failing case can be repeated by itself.
TEST_P(SceneMutation, DamagedShippedFilesLoadAndRunOrAreRefusedWithAPointer)
{
    const int shard = GetParam();
    const uint64_t seed = static_cast<uint64_t>(EnvNumber("TK_FUZZ_SEED", 20261223));
    const int first = static_cast<int>(EnvNumber("TK_FUZZ_FIRST", 0));
    const int cases = static_cast<int>(EnvNumber("TK_FUZZ_CASES", 240));
    const std::vector<std::string> mutators = SceneMutator::Names();
    int tally[3] = {};
    for (int i = first; i < first + cases; ++i) {
        // With 4 shards, case 5 belongs to shard 1. When a single case is asked for, the other
        // three shards run none.
        if (i % SHARDS != shard)
            continue;
        // Seeded from the case number instead of carried over from the case before, so case 17 is
        // the same whether it runs alone or after 16 others.
        SceneMutator::Rng rng(seed * 1000003u + static_cast<uint64_t>(i));
        // A mutator that finds no place in the chosen file tries another file.
        const ShippedFile* chosen = nullptr;
        SceneMutator::Mutation mutation;
        for (int attempt = 0; attempt < 20 && !chosen; ++attempt) {
            const ShippedFile& candidate = files[rng.Below(files.size())];
            if (SceneMutator::Apply(static_cast<size_t>(i) % mutators.size(), candidate.doc, templateNames, rng, mutation))
                chosen = &candidate;
        }
        ASSERT_TRUE(chosen) << "mutator \"" << mutators[static_cast<size_t>(i) % mutators.size()] << "\" applies nowhere";
        const ShippedFile& file = *chosen;
        std::string path = assets + "/" + file.relative;
        // The link must go before the write: opening it for writing would follow it and overwrite
        // the shipped file.
        fs::remove(path);
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the case loads it.
        std::ofstream(path, std::ios::binary) << mutation.text;
        Outcome outcome;
        // The game's own random seed comes from the same generator, so it repeats with the case.
        std::string failure = RunCase(file, rng.Next(), outcome);
        ++tally[outcome];
        // An expectation rather than an assertion, so that after a failure the link is still
        // restored and the remaining cases run.
        EXPECT_EQ(failure, "") << "case " << i << " (TK_FUZZ_SEED=" << seed << " TK_FUZZ_FIRST=" << i
                               << " TK_FUZZ_CASES=1): " << mutation.mutator << " at " << file.relative
                               << mutation.pointer;
        fs::remove(path);
        fs::create_symlink(source + "/" + file.relative, path);
    }
    std::printf("shard %d of %d, %d cases: %d ran %d frames, %d were refused, %d stopped at a build limit\n", shard, SHARDS,
        tally[0] + tally[1] + tally[2], tally[RAN], FRAMES, tally[REFUSED], tally[STOPPED]);
}

// The end of the range is left out: the shards are 0 to 3.
INSTANTIATE_TEST_SUITE_P(Shards, SceneMutation, ::testing::Range(0, SHARDS));

} // namespace tk::test
