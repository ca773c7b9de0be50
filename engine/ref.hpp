#pragma once
// Weak references to scene objects and components: a Ref reads as empty once its target has
// been destroyed, so code holding one never sees a dangling pointer.

#include <memory>

namespace engine {

// Base of everything a Ref can point at. The shared token outlives the target and tells the
// Refs whether the target is still there.
class Referable {
 public:
  Referable() : token_(std::make_shared<Token>(Token{this})) {}
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { token_->target = nullptr; }

 private:
  struct Token {
    Referable* target;
  };
  std::shared_ptr<Token> token_;
  template <class T>
  friend class Ref;
  friend class RefBase;
};

// Type-erased part of a Ref, used by the field tables and template copies.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Referable* target) {
    if (target) token_ = target->token_;
  }
  Referable* raw() const { return token_ ? token_->target : nullptr; }
  void reset() { token_.reset(); }
  void assign(Referable* target) { token_ = target ? target->token_ : nullptr; }

 protected:
  std::shared_ptr<Referable::Token> token_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target) {}
  Ref(T& target) : RefBase(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : RefBase(other.get()) {}

  T* get() const { return static_cast<T*>(raw()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return raw() != nullptr; }
  bool operator==(const Ref& o) const { return raw() == o.raw(); }
  bool operator==(const T* p) const { return get() == p; }
};

}  // namespace engine
