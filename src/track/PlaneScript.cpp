/*
 * Grows the track one holder at a time, each holder laying its successor. The first holder, marked
 * originalPlane, lays at start and again when the game returns to Prepare; it carries no coins and
 * is not swept away. A laid holder scatters coins at start, lays the next one when the player
 * enters it and destroys itself on the sweeper's touch. The spawned flag keeps a holder to one
 * successor until PlaneManager clears it on the first holder.
 */
#include "track/PlaneScript.h"

#include <cmath>

#include "flow/GameManager.h"
#include "flow/RunSummary.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "track/PlaneManager.h"

namespace tk::game {

TK_COMPONENT(PlaneScript)
{
    type.Field("originalPlane", &PlaneScript::originalPlane);
    type.Field("planeHolderSize", &PlaneScript::planeHolderSize).Range(0, 1e4);
    type.Needs<GameManager>();
    type.Needs<PlaneManager>();
}

void PlaneScript::OnStart()
{
    if (!originalPlane)
        SpawnCoin();
    stateChanged_ = Subscription(GameManager::GameStateChanged, *this, &PlaneScript::OnGameStateChanged);
    if (originalPlane)
        SpawnNextPlane();
}

void PlaneScript::OnDestroy() { stateChanged_.Reset(); }

void PlaneScript::SpawnNextPlane()
{
    // Managers are tested before each use: the scene may have removed one.
    if (spawned || !PlaneManager::Instance || PlaneManager::Instance->planeHolderTemplateList.empty())
        return;
    auto& templates = PlaneManager::Instance->planeHolderTemplateList;
    int i = Random::Range(0, static_cast<int>(templates.size()));
    if (!templates[i])
        return;
    SceneObject& next = Instantiate(*templates[i], transform().position() + planeHolderSize, Quat(1, 0, 0, 0));
    if (PlaneManager::Instance) // the new holder's hooks may have removed it
        next.transform().SetParent(&PlaneManager::Instance->transform(), true);
    // Set only after a holder was made: if an empty template slot was drawn above, a later trigger
    // can draw again.
    spawned = true;
    RunSummary::HolderLaid.Raise();
}

void PlaneScript::SpawnCoin()
{
    if (!GameManager::Instance)
        return;
    GameManager& game = *GameManager::Instance;
    if (!game.lCenter || !game.rCenter || !game.coinTemplate)
        return;
    float length = planeHolderSize.z;
    float attempts = length / COIN_SPACING;
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(attempts > 0))
        return;
    // A part length counts as a whole attempt: 300 gives three tries, 250 gives 2.5 and so also
    // three.
    for (int k = 0; k == 0 || attempts > static_cast<float>(k); ++k) {
        if (Random::Value() >= game.coinFrequency)
            continue;
        // Starts in the left lane; with a length of 300 the offset ends at 200, leaving the last
        // 100 free.
        Vec3 candidate { game.lCenter->position().x, COIN_HEIGHT,
            transform().position().z + Random::Range(0.0f, length - COIN_SPACING) };
        if (Random::Value() > 0.5f)
            candidate.x = game.rCenter->position().x;
        RaycastHit hit;
        // The ray runs from height 10 down to -40, and a candidate with no ground below it is
        // dropped without another try.
        if (!Physics::Raycast(candidate, { 0, -1, 0 }, COIN_GROUND_RAY, &hit, game.groundLayerMask, QueryTriggers::Ignore))
            continue;
        SceneObject& coin = Instantiate(*game.coinTemplate);
        coin.transform().SetPosition(candidate);
        game.coinList.emplace_back(&coin);
    }
}

void PlaneScript::OnGameStateChanged(GameState gameState, GameState)
{
    // Lays only if spawned was cleared before this state change, which PlaneManager does on
    // TrackCleared.
    if (gameState == GameState::Prepare && originalPlane)
        SpawnNextPlane();
}

void PlaneScript::OnTriggerEnter(Collider& other)
{
    const SceneObject& object = other.sceneObject();
    if (!originalPlane && object.CompareTag("Player"))
        SpawnNextPlane();
    if (object.CompareTag("CleanUp") && !originalPlane)
        Destroy(sceneObject());
}

} // namespace tk::game
