// The one scene object the frame loop reaches: client size, the lifecycle operations and the
// mouse-to-device-coordinate conversion. What the scene holds is built in Init.
#pragma once

#include <cstdint>

#include "view/V2D.h"

class XMLHierarchy;
class Camera;
class HelpManager;
class Shadow;
class DynamicMesh;
class LightManager;

class Application {
 public:
  // Created on first use with every reference null and the sizes 0.
  static Application* Instance();

  void Init();
  bool Update();
  void Render();
  // Releases the scene and deletes the instance.
  static void Shutdown();

  V2D ScreenToNdc(int16_t x, int16_t y) const;
  V2D MouseNdc() const;

  XMLHierarchy* hierarchy = nullptr;  // owned
  Camera* camera = nullptr;           // owned
  HelpManager* help = nullptr;        // owned
  Shadow* shadow = nullptr;           // owned
  DynamicMesh* floor = nullptr;       // owned
  LightManager* light = nullptr;      // owned
  int clientWidth = 0;
  int clientHeight = 0;
  float aspect = 0.0f;
};
