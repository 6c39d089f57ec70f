// DynamicMesh::Draw in a small headless window: the model-view matrix it leaves, the client
// arrays it enables, and the pixels it covers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh/DynamicMesh.h"
#include "platform/GL.h"
#include "support/Approx.h"
#include "support/GLTestWindow.h"
#include "support/ScopedSettings.h"
#include "view/Matrix.h"

namespace {

class MeshGL : public GLTestWindow<64, 64> {
 protected:
  static constexpr int kSize = 64;
  void SetUp() override {
    ASSERT_NE(window, nullptr);
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3f(0, 0, 0);
  }
};

// The quad [-0.5, 0.5]^2 at z 0, facing +z.
void BuildSquare(DynamicMesh& mesh) {
  mesh.BeginCreate();
  mesh.AddQuad(Vertex(-0.5f, -0.5f, 0, 0, 0, 1), Vertex(0.5f, -0.5f, 0, 0, 0, 1),
               Vertex(-0.5f, 0.5f, 0, 0, 0, 1), Vertex(0.5f, 0.5f, 0, 0, 0, 1));
  mesh.EndCreate();
}

bool IsBlack(int x, int y) {
  unsigned char p[3];
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
  return p[0] < 40 && p[1] < 40 && p[2] < 40;
}

TEST_F(MeshGL, DrawLoadsTheMeshMatrixAndDrawsUnderIt) {
  DynamicMesh mesh;
  BuildSquare(mesh);
  // Half size, moved right by half the view: covers x in [0.25, 0.75] of NDC.
  float m[16];
  MatrixTranslation({0.5f, 0, 0}, m);
  m[0] = m[5] = m[10] = 0.5f;
  mesh.SetMatrix(m);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(100, 0, 0);  // must be replaced, not multiplied
  glMatrixMode(GL_PROJECTION);
  mesh.Draw();
  glFinish();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  float modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  ExpectMatrixNear(modelView, mesh.matrix, 0.0f);
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));

  const int centre = kSize / 2;
  EXPECT_TRUE(IsBlack(centre + kSize / 4, centre));   // NDC (0.5, 0)
  EXPECT_FALSE(IsBlack(centre - kSize / 4, centre));  // NDC (-0.5, 0)
  EXPECT_FALSE(IsBlack(kSize - 2, centre));           // NDC (0.94, 0)
}

TEST_F(MeshGL, EmptyMeshDrawsNothingButLoadsItsMatrix) {
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.EndCreate();
  float m[16];
  MatrixTranslation({0.25f, 0.5f, 0}, m);
  mesh.SetMatrix(m);
  mesh.Draw();
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  float modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  ExpectMatrixNear(modelView, m, 0.0f);
  EXPECT_FALSE(IsBlack(kSize / 2, kSize / 2));
}

// The picture from buffer objects equals the picture from client arrays, pixel for pixel:
// a lit sphere and cylinder under a turning matrix, before and after TransformAll changes the
// geometry (which must reach the buffers), and the floor's client arrays drawn after it.
TEST_F(MeshGL, BuffersDrawThePictureOfTheClientArrays) {
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.AddSphere(24);
  mesh.AddCylinder(0.4f, 1.2f, 11, true, true);
  mesh.EndCreate();
  Vertex floorCorner[4] = {Vertex(-1, -1, -0.5f, 0, 0, 1), Vertex(1, -1, -0.5f, 0, 0, 1),
                           Vertex(-1, 1, -0.5f, 0, 0, 1), Vertex(1, 1, -0.5f, 0, 0, 1)};
  auto render = [&](bool buffers) {
    ScopedDrawFromBuffers mode(buffers);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -3, 3);
    float m[16];
    MatrixIdentity(m);
    m[0] = m[5] = std::cos(0.7f);
    m[1] = std::sin(0.7f);
    m[4] = -m[1];
    mesh.SetMatrix(m);
    mesh.Draw();
    // Client memory drawn right after a buffered draw must not be read as buffer offsets.
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), floorCorner);
    glNormalPointer(GL_FLOAT, sizeof(Vertex), &floorCorner[0].normal);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    return pixels;
  };
  std::vector<unsigned char> arrays = render(false);
  EXPECT_EQ(render(true), arrays);
  float squash[16];
  MatrixIdentity(squash);
  squash[0] = 0.5f;
  squash[13] = 0.3f;
  mesh.TransformAll(squash);
  std::vector<unsigned char> changed = render(false);
  EXPECT_NE(changed, arrays);
  EXPECT_EQ(render(true), changed);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
