#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "figure/MyList.h"

namespace {
template <typename T>
std::vector<T> Values(const MyList<T>& list) {
  std::vector<T> out;
  for (auto* node = list.first; node; node = node->next) out.push_back(node->value);
  return out;
}

template <typename T>
std::vector<T> ValuesBackwards(const MyList<T>& list) {
  std::vector<T> out;
  for (auto* node = list.last; node; node = node->prev) out.push_back(node->value);
  return out;
}

// Counts its destructions, to show what a list destroys and what it leaves alone.
struct Counted {
  static int destroyed;
  int id;
  ~Counted() { ++destroyed; }
};
int Counted::destroyed = 0;

// Counts the values alive, to show that every copy a list holds is destroyed exactly once.
struct Live {
  static int count;
  int id;
  explicit Live(int i) : id(i) { ++count; }
  Live(const Live& other) : id(other.id) { ++count; }
  Live& operator=(const Live&) = default;
  ~Live() { --count; }
  bool operator==(const Live& other) const { return id == other.id; }
};
int Live::count = 0;

// Removes the node at place at of list and of expected, the ids it should hold.
template <typename List>
void RemoveAt(List& list, std::deque<int>& expected, size_t at) {
  auto* node = list.first;
  for (size_t k = 0; k < at; ++k) node = node->next;
  list.Remove(node);
  expected.erase(expected.begin() + static_cast<long>(at));
}
}  // namespace

TEST(MyList, ClearOfEmptyListDoesNothing) {
  MyList<int> list;
  list.Clear();
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST(MyList, AddFirstThenAddVisitsFirstAddedFirst) {
  MyList<int> list;
  list.AddFirst(1);
  list.Add(2);
  list.AddFirst(0);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(list.Count(), 3);
}

TEST(MyList, RemoveKeepsBothEndsRight) {
  struct Row {
    const char* name;
    int removeIndex;
    std::vector<int> left;
  } rows[] = {{"first", 0, {2, 3}}, {"middle", 1, {1, 3}}, {"last", 2, {1, 2}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MyList<int> list;
    for (int v : {1, 2, 3}) list.Add(v);
    auto* node = list.first;
    for (int i = 0; i < row.removeIndex; ++i) node = node->next;
    list.Remove(node);
    EXPECT_EQ(Values(list), row.left);
    EXPECT_EQ(ValuesBackwards(list), std::vector<int>(row.left.rbegin(), row.left.rend()));
  }
}

TEST(MyList, RemovingOnlyNodeEmptiesList) {
  MyList<int> list;
  list.Add(7);
  list.Remove(list.first);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST(MyList, FindReturnsFirstEqualElement) {
  MyList<int> list;
  for (int v : {4, 5, 4}) list.Add(v);
  EXPECT_EQ(list.Find(4), list.first);
  EXPECT_EQ(list.Find(5), list.first->next);
  EXPECT_EQ(list.Find(6), nullptr);
}

TEST(MyList, DestroyingPointerListLeavesPointeesAlive) {
  Counted* a = new Counted{1};
  Counted::destroyed = 0;
  {
    MyList<Counted*> list;
    list.Add(a);
    list.Add(a);
  }
  EXPECT_EQ(Counted::destroyed, 0);
  EXPECT_EQ(a->id, 1);
  delete a;
  EXPECT_EQ(Counted::destroyed, 1);
}

TEST(MyList, ClearDestroysEachHeldValueOnce) {
  MyList<Counted> list;
  list.Add(Counted{1});
  list.Add(Counted{2});
  Counted::destroyed = 0;
  list.Clear();
  EXPECT_EQ(Counted::destroyed, 2);
}

// Nodes live in blocks and a removed node's place is taken again: long random runs of every
// operation must still give the order of a plain double-ended queue, in both directions,
// destroy each held value exactly once, and leave nothing alive after Clear.
TEST(MyList, BlocksKeepOrderAndLifetimesOverRandomRuns) {
  std::mt19937 random(18);
  for (int length : {3, 40, 5000}) {
    SCOPED_TRACE(length);
    {
      MyList<Live> list;
      std::deque<int> expected;
      if (length > 1000) list.Reserve(static_cast<size_t>(length) / 2);
      for (int step = 0; step < 4 * length; ++step) {
        const unsigned what = random() % 4;
        const int id = step;
        if (what == 0 && !expected.empty()) {
          // Remove a node at a random place.
          RemoveAt(list, expected, random() % expected.size());
        } else if (what == 1) {
          list.AddFirst(Live(id));
          expected.push_front(id);
        } else if (static_cast<int>(expected.size()) < length) {
          list.Add(Live(id));
          expected.push_back(id);
        }
      }
      std::vector<int> forwards, backwards;
      for (auto* node = list.first; node; node = node->next) forwards.push_back(node->value.id);
      for (auto* node = list.last; node; node = node->prev) backwards.push_back(node->value.id);
      EXPECT_EQ(forwards, std::vector<int>(expected.begin(), expected.end()));
      EXPECT_EQ(backwards, std::vector<int>(expected.rbegin(), expected.rend()));
      EXPECT_EQ(Live::count, static_cast<int>(expected.size()));
      if (!expected.empty()) {
        EXPECT_EQ(list.Find(Live(expected.back()))->value.id, expected.back());
      }
      list.Clear();
      EXPECT_EQ(Live::count, 0);
      EXPECT_EQ(list.first, nullptr);
      EXPECT_EQ(list.last, nullptr);
      // A cleared list is as good as a new one.
      list.Add(Live(1));
      EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_EQ(Live::count, 0);
  }
}

// Without back links Remove finds the node before by walking: removing the first, a middle
// and the last node (and the only one) must keep the order, last, and every value's lifetime.
TEST(MyList, ListWithoutBackLinksKeepsOrderThroughRemovals) {
  std::mt19937 random(1812);
  for (int length : {1, 2, 30, 700}) {
    SCOPED_TRACE(length);
    {
      MyList<Live, false> list;
      std::deque<int> expected;
      for (int step = 0; step < 6 * length; ++step) {
        const unsigned what = random() % 5;
        if (what <= 1 && !expected.empty()) {
          // Ends first: they are the cases the walk must get right.
          const size_t end = random() % 2 ? 0 : expected.size() - 1;
          RemoveAt(list, expected, what == 0 ? end : random() % expected.size());
        } else if (what == 2) {
          list.AddFirst(Live(step));
          expected.push_front(step);
        } else if (static_cast<int>(expected.size()) < length) {
          list.Add(Live(step));
          expected.push_back(step);
        }
        ASSERT_EQ(list.last == nullptr, expected.empty());
        if (list.last) {
          ASSERT_EQ(list.last->value.id, expected.back());
          ASSERT_EQ(list.last->next, nullptr);
        }
      }
      std::vector<int> forwards;
      for (auto* node = list.first; node; node = node->next) forwards.push_back(node->value.id);
      EXPECT_EQ(forwards, std::vector<int>(expected.begin(), expected.end()));
      EXPECT_EQ(Live::count, static_cast<int>(expected.size()));
      list.Clear();
      EXPECT_EQ(Live::count, 0);
      EXPECT_EQ(list.first, nullptr);
      EXPECT_EQ(list.last, nullptr);
    }
    EXPECT_EQ(Live::count, 0);
  }
  // Its nodes are a pointer smaller than those with back links.
  EXPECT_EQ(sizeof(MyList<int, false>::Node) + sizeof(void*), sizeof(MyList<int>::Node));
}
