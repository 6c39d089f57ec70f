// The program's one container: a doubly linked list holding its elements by value. It owns
// its nodes and never what pointer elements point to; their holder frees those first.
#pragma once

template <typename T>
class MyList {
 public:
  struct Node {
    T value;
    Node* next;
    Node* prev;
  };

  MyList() = default;
  MyList(const MyList&) = delete;
  MyList& operator=(const MyList&) = delete;
  virtual ~MyList() { Clear(); }

  void Add(const T& value) {
    Node* node = new Node{value, nullptr, last};
    if (last) {
      last->next = node;
    } else {
      first = node;
    }
    last = node;
  }

  void AddFirst(const T& value) {
    Node* node = new Node{value, first, nullptr};
    if (first) {
      first->prev = node;
    } else {
      last = node;
    }
    first = node;
  }

  void Remove(Node* node) {
    if (node->prev) {
      node->prev->next = node->next;
    } else {
      first = node->next;
    }
    if (node->next) {
      node->next->prev = node->prev;
    } else {
      last = node->prev;
    }
    delete node;
  }

  // The first node whose element equals value, or null.
  Node* Find(const T& value) const {
    for (Node* node = first; node; node = node->next) {
      if (node->value == value) return node;
    }
    return nullptr;
  }

  void Clear() {
    while (first) {
      Node* next = first->next;
      delete first;
      first = next;
    }
    last = nullptr;
  }

  // Counting walks the list: there is no stored length.
  int Count() const {
    int count = 0;
    for (Node* node = first; node; node = node->next) ++count;
    return count;
  }

  Node* first = nullptr;
  Node* last = nullptr;
};
