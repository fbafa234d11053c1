/*
 * Builds tweens that move, scale or turn one scene node. Each property gets a getter and a setter,
 * passed to the current manager's To with the end value, the duration and the node as the tween's
 * target. The setters are called after these functions have returned, so the lambdas hold their
 * own copy of the node's pointer.
 */
#include "engine/tween/node_tweens.h"

#include "engine/tween/tween_manager.h"

namespace engine {

// Each tween is bound to its node, so the raw pointer below is never used once the node is gone.

Tween DOMove(SceneNode& node, Vector3 worldEnd, float duration) {
  SceneNode* n = &node;
  return Tweens().To(n, [n] { return n->Position(); }, [n](Vector3 v) { n->SetPosition(v); }, worldEnd, duration);
}

Tween DOLocalMove(SceneNode& node, Vector3 end, float duration) {
  SceneNode* n = &node;
  return Tweens().To(
      n, [n] { return n->LocalPosition(); }, [n](Vector3 v) { n->SetLocalPosition(v); }, end, duration);
}

Tween DOLocalMoveX(SceneNode& node, float x, float duration) {
  SceneNode* n = &node;
  return Tweens().To(
      n, [n] { return n->LocalPosition().x; },
      [n](float v) {
        // The position is read afresh for each write, so an x and a y tween can run on one node
        // together: with (1, 5, 0) and v = 2 this writes (2, 5, 0).
        Vector3 p = n->LocalPosition();
        p.x = v;
        n->SetLocalPosition(p);
      },
      x, duration);
}

Tween DOLocalMoveY(SceneNode& node, float y, float duration) {
  SceneNode* n = &node;
  return Tweens().To(
      n, [n] { return n->LocalPosition().y; },
      [n](float v) {
        Vector3 p = n->LocalPosition();
        p.y = v;
        n->SetLocalPosition(p);
      },
      y, duration);
}

Tween DOScale(SceneNode& node, float uniformEnd, float duration) {
  return DOScale(node, Vector3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

Tween DOScale(SceneNode& node, Vector3 end, float duration) {
  SceneNode* n = &node;
  return Tweens().To(n, [n] { return n->LocalScale(); }, [n](Vector3 v) { n->SetLocalScale(v); }, end, duration);
}

Tween DOLocalRotate(SceneNode& node, float degrees, float duration) {
  SceneNode* n = &node;
  // The angle is tweened as a plain float, so no shorter way round is looked for here.
  return Tweens().To(
      n, [n] { return n->LocalRotation(); }, [n](float v) { n->SetLocalRotation(v); }, degrees, duration);
}

Tween DOAnchorPos(SceneNode& node, Vector2 end, float duration) {
  SceneNode* n = &node;
  return Tweens().To(
      n, [n] { return n->AnchoredPosition(); }, [n](Vector2 v) { n->SetAnchoredPosition(v); }, end, duration);
}

}  // namespace engine
