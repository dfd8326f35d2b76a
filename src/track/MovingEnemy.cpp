#include "track/MovingEnemy.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(MovingEnemy)
{
    type.Field("pos1", &MovingEnemy::pos1).Required();
    type.Field("pos2", &MovingEnemy::pos2).Required();
    type.Field("movingEnemy", &MovingEnemy::movingEnemy).Required();
    type.Field("delayBetweenTransform", &MovingEnemy::delayBetweenTransform).Range(0, 100);
    type.Field("movingEnemyMovingTime", &MovingEnemy::movingEnemyMovingTime).Range(0.01, 100);
}

// The parts are required by the scene file, but the scene may remove them.
bool MovingEnemy::PartsExist() const { return movingEnemy && pos1 && pos2; }

void MovingEnemy::OnStart()
{
    if (!PartsExist())
        return;
    movingEnemy->SetPosition(pos1->position());
    StartRoutine(Shuttle());
}

Routine MovingEnemy::Shuttle()
{
    co_await NextFrame {};
    for (;;) {
        if (!sceneObject().activeInHierarchy() || !PartsExist())
            co_return;
        Vec3 a = pos1->position();
        Vec3 b = pos2->position();
        // Head for the end the part is farther from.
        Vec3 target = glm::distance(movingEnemy->position(), a) < glm::distance(a, b) / 2 ? b : a;
        float distance = glm::distance(movingEnemy->position(), target);
        float moved = 0;
        while (moved < distance) {
            // The direction is taken from this component's own object, and
            // the fixed step is applied once per rendered frame.
            Vec3 towards = target - transform().position();
            // An end point on this object's own position gives no direction;
            // the part stays rather than move by an undefined step.
            if (glm::length(towards) <= 0 || !PartsExist())
                break;
            Vec3 step = glm::normalize(towards) * distance / movingEnemyMovingTime * Time::fixedDeltaTime();
            movingEnemy->SetPosition(movingEnemy->position() + step);
            moved += glm::length(step);
            co_await NextFrame {};
        }
        co_await Seconds { delayBetweenTransform };
    }
}

} // namespace tk::game
