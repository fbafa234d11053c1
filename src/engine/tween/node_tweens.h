#pragma once
// Tweens of a scene node's transform, bound to the node: a node that is destroyed mid-move simply
// stops, with no callback run. They are ordinary tweens on the current manager, so they take the
// usual settings (`DOScale(node, 1.5f, 0.2f).SetEase(EaseType::OutBack)`) and go into sequences.
#include "engine/core/math.h"
#include "engine/scene/scene_node.h"
#include "engine/tween/tween.h"

namespace engine {

Tween DOMove(SceneNode& node, Vector3 worldEnd, float duration);
Tween DOLocalMove(SceneNode& node, Vector3 end, float duration);
// One axis only; the other axes keep whatever they hold when each frame is applied.
Tween DOLocalMoveX(SceneNode& node, float x, float duration);
Tween DOLocalMoveY(SceneNode& node, float y, float duration);
Tween DOScale(SceneNode& node, float uniformEnd, float duration);
Tween DOScale(SceneNode& node, Vector3 end, float duration);
// Local rotation about z, in degrees; 0 to 720 turns twice.
Tween DOLocalRotate(SceneNode& node, float degrees, float duration);
// The anchored position of a node under a canvas.
Tween DOAnchorPos(SceneNode& node, Vector2 end, float duration);

}  // namespace engine
