#pragma once

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace duvetta {

// A portrait 540x960 screen with an overlay canvas scaled from 1080x1920 (scale 0.5).
struct UiFixture : testing::Test {
  Runtime rt;
  GameObject* canvasGo = nullptr;
  Canvas* canvas = nullptr;

  UiFixture() {
    rt.Get<Input>();
    rt.Get<EventSystem>();
    rt.Get<UiSystem>();
    Input::SetScreenSize({540, 960});
    rt.Scenes().CreateScene("ui");
    canvasGo = GameObject::Create("Canvas");
    canvas = canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
  }

  // An element centred on its anchor point (the parent's centre unless changed), with an image.
  static GameObject* Element(const char* name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent->GetTransform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    go->AddComponent<Image>();
    return go;
  }

  void Frame() { rt.Frame(1.0 / 60); }
  // Screen pixels of a canvas point (canvas units from the centre): scale 0.5 about (270, 480).
  static Vector2 Screen(Vector2 canvasFromCentre) { return Vector2{270, 480} + canvasFromCentre * 0.5f; }
  void Tap(Vector2 down, Vector2 up) {
    Input::PointerDown(-1, down);
    Frame();
    Input::PointerMove(-1, up);
    Frame();
    Input::PointerUp(-1, up);
    Frame();
    Frame();
  }
  const UiDrawList& Draw() {
    UiSystem::Get().Build();
    return UiSystem::Get().DrawList();
  }
};

}  // namespace duvetta
