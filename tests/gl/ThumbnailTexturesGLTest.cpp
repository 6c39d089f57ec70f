// The panel's thumbnail textures: made from the PNG file, made again when the file changes
// under the same name, none for a file that is missing, not a picture or past the budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GL.h"
#include "platform/Png.h"
#include "support/FigureFiles.h"
#include "support/GLTestWindow.h"
#include "support/PictureBytes.h"
#include "view/ThumbnailTextures.h"

namespace {
class ThumbnailTexturesGL : public GLTestWindow<64, 64> {};

// The width of the texture's first level.
int TextureWidth(unsigned int texture) {
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glBindTexture(GL_TEXTURE_2D, 0);
  return width;
}

void WriteGrey(const std::string& path, int width, int height) {
  const std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, 128);
  ASSERT_TRUE(WritePng(path.c_str(), width, height, rgb.data(), false));
}
}  // namespace

TEST_F(ThumbnailTexturesGL, FollowsTheFile) {
  TempFolder folder;
  const std::string path = folder.Track("walk.png");
  ThumbnailTextures textures;
  EXPECT_EQ(textures.Texture(path), 0u) << "no file yet";
  WriteGrey(path, 8, 6);
  const unsigned int first = textures.Texture(path);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(TextureWidth(first), 8);
  EXPECT_EQ(textures.Texture(path), first) << "the same file, the same texture";
  WriteGrey(path, 16, 12);
  const unsigned int second = textures.Texture(path);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(TextureWidth(second), 16) << "a new picture under the old name";
  folder.Write("walk.png", "not a picture");
  EXPECT_EQ(textures.Texture(path), 0u);
  textures.Clear();
}

// A small file may hold a huge picture: past the budget it is refused from its header, with
// one line on standard error however often the panel asks, and shown once it is replaced.
TEST_F(ThumbnailTexturesGL, RefusesAPictureAboveItsBudgetWithOneLine) {
  TempFolder folder;
  const std::string path = folder.Write("huge.png", picture_bytes::BlackPng(2000, 1000));
  ThumbnailTextures textures;
  testing::internal::CaptureStderr();
  EXPECT_EQ(textures.Texture(path), 0u);
  EXPECT_EQ(textures.Texture(path), 0u);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "Karvel: thumbnail \"" + path +
                      "\" not shown: the picture is 2000 x 1000 pixels (2 megapixels); the limit "
                      "is 1 megapixel\n");
  folder.Write("huge.png", picture_bytes::BlackPng(1000, 1000));
  const unsigned int atTheBudget = textures.Texture(path);
  ASSERT_NE(atTheBudget, 0u);
  EXPECT_EQ(TextureWidth(atTheBudget), 1000);
  textures.Clear();
}
