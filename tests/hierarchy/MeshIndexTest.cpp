// The mesh index against the linear walk it replaces: random names in mixed letter case, with
// repeats, looked up while the list grows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figure/MyList.h"
#include "hierarchy/MeshIndex.h"
#include "figure/NodeNames.h"
#include "mesh/DynamicMesh.h"

namespace {
DynamicMesh* LinearFind(const MyList<DynamicMesh*>& meshes, const char* name) {
  for (auto* node = meshes.first; node; node = node->next) {
    if (EqualIgnoringAsciiCase(node->value->name, name)) return node->value;
  }
  return nullptr;
}

// A short name over few letters, so that names repeat in other letter cases.
std::string RandomName(std::mt19937& random) {
  static const char kLetters[] = "aAbB_1";
  std::string name;
  const int length = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < length; ++i) name += kLetters[random() % 6];
  return name;
}
}  // namespace

TEST(MeshIndex, FindsWhatTheLinearWalkFindsWhileTheListGrows) {
  std::mt19937 random(7);
  for (int sizeRound : {1, 10, 200}) {
    SCOPED_TRACE(sizeRound);
    std::vector<std::unique_ptr<DynamicMesh>> owned;
    MyList<DynamicMesh*> meshes;
    MeshIndex index(&meshes);
    for (int batch = 0; batch < 5; ++batch) {
      for (int i = 0; i < sizeRound; ++i) {
        owned.push_back(std::make_unique<DynamicMesh>());
        owned.back()->SetName(RandomName(random).c_str());
        meshes.Add(owned.back().get());
      }
      for (int lookup = 0; lookup < 50; ++lookup) {
        const std::string name = RandomName(random);
        ASSERT_EQ(index.Find(name.c_str()), LinearFind(meshes, name.c_str())) << name;
      }
    }
  }
  // A name beyond what a mesh keeps is not the cut name.
  MyList<DynamicMesh*> meshes;
  DynamicMesh mesh;
  const std::string longName(40, 'n');
  mesh.SetName(longName.c_str());
  meshes.Add(&mesh);
  MeshIndex index(&meshes);
  EXPECT_EQ(index.Find(longName.c_str()), LinearFind(meshes, longName.c_str()));
  EXPECT_EQ(index.Find(mesh.name), &mesh);
  EXPECT_EQ(index.Find(nullptr), nullptr);
}
