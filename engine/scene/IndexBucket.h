#pragma once

#include <cstddef>

namespace offroad {

class GameObject;

// The objects of one name or one tag that a find may return, in creation order: a list threaded
// through the objects themselves, so an object joins and leaves it without an allocation.
class IndexBucket {
  public:
    // Where an object sits in a bucket; a game object has one for its name and one for its tag.
    struct Link {
        IndexBucket* bucket = nullptr;
        GameObject* prev = nullptr;
        GameObject* next = nullptr;
    };
    using LinkOf = Link GameObject::*;

    GameObject* first() const { return head_; }
    bool empty() const { return head_ == nullptr; }
    std::size_t size() const { return size_; }

    // Most objects join newer than all their namesakes, and objects switched on together join
    // in creation order, each after the one before: both take no walk along the list.
    void insert(GameObject& object, LinkOf link);
    void erase(GameObject& object, LinkOf link);

  private:
    GameObject* head_ = nullptr;
    GameObject* tail_ = nullptr;
    GameObject* lastIn_ = nullptr;  // the object that joined last, while it is in
    std::size_t size_ = 0;
};

}  // namespace offroad
