// The camera seen at another picture size for one drawing (an export, a thumbnail): its aspect
// follows the size inside the scope, and the window's aspect and view fields come back after.
#pragma once

class Camera;

class ViewSizeScope {
 public:
  // camera must outlive the scope; width and height are above 0.
  ViewSizeScope(Camera& camera, int width, int height);
  ~ViewSizeScope();
  ViewSizeScope(const ViewSizeScope&) = delete;
  ViewSizeScope& operator=(const ViewSizeScope&) = delete;

 private:
  Camera& camera;
  float keptAspect;
};
