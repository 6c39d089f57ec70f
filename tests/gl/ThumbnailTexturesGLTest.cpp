// The panel's thumbnail textures: made from the PNG file, made again when the file changes
// under the same name, none for a file that is missing or not a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GL.h"
#include "platform/Png.h"
#include "support/FigureFiles.h"
#include "support/GLTestWindow.h"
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
