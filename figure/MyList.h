// The program's one container: a doubly linked list holding its elements by value. It owns
// its nodes and never what pointer elements point to; their holder frees those first.
// Nodes come from blocks that the list allocates itself and frees all at once in Clear: a
// mesh's million collision triangles or outline edges are then a few dozen allocations,
// made by whichever thread fills the list. A list of a million records that is walked only
// forwards (a mesh's collision planes, a part's outline edges) can go without back links: its
// nodes are a pointer smaller, and Remove walks from the front unless told the node before.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

template <typename T, bool kBackLinks>
struct MyListNode {
  T value;
  MyListNode* next;
  MyListNode* prev;
};

template <typename T>
struct MyListNode<T, false> {
  T value;
  MyListNode* next;
};

template <typename T, bool kBackLinks = true>
class MyList {
 public:
  using Node = MyListNode<T, kBackLinks>;

  MyList() = default;
  MyList(const MyList&) = delete;
  MyList& operator=(const MyList&) = delete;
  virtual ~MyList() { Clear(); }

  void Add(const T& value) {
    Node* node = NewNode(value, nullptr, last);
    if (last) {
      last->next = node;
    } else {
      first = node;
    }
    last = node;
  }

  void AddFirst(const T& value) {
    Node* node = NewNode(value, first, nullptr);
    if (!first) last = node;
    if constexpr (kBackLinks) {
      if (first) first->prev = node;
    }
    first = node;
  }

  // The node's place is taken again by a later Add; its memory goes back with the blocks.
  // Without back links the node before it is found by a walk from the front.
  void Remove(Node* node) { RemoveAfter(Before(node), node); }

  // Remove for a caller that knows the node before node (null when node is the first).
  void RemoveAfter(Node* before, Node* node) {
    if (before) {
      before->next = node->next;
    } else {
      first = node->next;
    }
    if (node->next) {
      if constexpr (kBackLinks) node->next->prev = before;
    } else {
      last = before;
    }
    node->~Node();
    std::memcpy(static_cast<void*>(node), &freeNodes, sizeof freeNodes);
    freeNodes = node;
  }

  // The first node whose element equals value, or null.
  Node* Find(const T& value) const {
    for (Node* node = first; node; node = node->next) {
      if (node->value == value) return node;
    }
    return nullptr;
  }

  // Destroys the elements from first onwards, then frees every block.
  void Clear() {
    if (!std::is_trivially_destructible<T>::value) {
      for (Node* node = first; node;) {
        Node* next = node->next;
        node->~Node();
        node = next;
      }
    }
    first = nullptr;
    last = nullptr;
    freeNodes = nullptr;
    while (blocks) {
      Block* older = blocks->older;
      ::operator delete(static_cast<void*>(blocks));
      blocks = older;
    }
  }

  // Makes the next count additions allocate nothing, for a caller that knows the length in
  // advance (best on an empty list: what is left of a full block's room is not used).
  void Reserve(size_t count) {
    if (count == 0) return;
    if (!blocks || blocks->capacity - blocks->used < count) AddBlock(count);
  }

  // Counting walks the list: there is no stored length.
  int Count() const {
    int count = 0;
    for (Node* node = first; node; node = node->next) ++count;
    return count;
  }

  Node* first = nullptr;
  Node* last = nullptr;

 private:
  // A block: this header, then capacity nodes' room, used of them handed out in order.
  struct Block {
    Block* older;
    size_t capacity;
    size_t used;
  };
  static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "nodes need plain new alignment");
  static constexpr size_t kHeader = (sizeof(Block) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
  // Blocks double from a few nodes, so short lists stay small, up to a quarter megabyte, so
  // that the unused end of the last one stays small beside what a long list holds.
  static constexpr size_t kFirstBlock = 4;
  static constexpr size_t kLargestBlock = (size_t{1} << 18) / sizeof(Node) > kFirstBlock
                                              ? (size_t{1} << 18) / sizeof(Node)
                                              : kFirstBlock;

  static Node* NodesOf(Block* block) {
    return reinterpret_cast<Node*>(reinterpret_cast<char*>(block) + kHeader);
  }
  // A freed node's first bytes hold the next free node.
  static Node* NextFree(Node* node) {
    Node* next;
    std::memcpy(&next, static_cast<void*>(node), sizeof next);
    return next;
  }

  void AddBlock(size_t capacity) {
    void* memory = ::operator new(kHeader + capacity * sizeof(Node));
    blocks = new (memory) Block{blocks, capacity, 0};
  }

  // The node before node, null for the first.
  Node* Before(Node* node) const {
    if constexpr (kBackLinks) {
      return node->prev;
    } else {
      Node* before = nullptr;
      for (Node* at = first; at != node; at = at->next) before = at;
      return before;
    }
  }

  // A node holding value, linked to next (and back to prev where there are back links).
  Node* NewNode(const T& value, Node* next, Node* prev) {
    Node* node = freeNodes;
    if (node) {
      freeNodes = NextFree(node);
    } else {
      if (!blocks || blocks->used == blocks->capacity) {
        size_t grown = blocks ? 2 * blocks->capacity : kFirstBlock;
        AddBlock(grown < kLargestBlock ? grown : kLargestBlock);
      }
      node = NodesOf(blocks) + blocks->used++;
    }
    if constexpr (kBackLinks) {
      return new (node) Node{value, next, prev};
    } else {
      (void)prev;
      return new (node) Node{value, next};
    }
  }

  Block* blocks = nullptr;     // owned; the newest first, each pointing to the one before
  Node* freeNodes = nullptr;   // removed nodes, chained through their first bytes
};
