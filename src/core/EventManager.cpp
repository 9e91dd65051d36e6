/*
 * Holds the parts of the event bus that need no event type: owner identity, type numbering,
 * removal across lists, error logging and trace text. The header's templates call into them; when
 * a listener throws, Dispatch hands over to LogListenerError and the raise goes on to the next
 * listener.
 */
#include "core/EventManager.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <exception>
#include <memory>

#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(EventManager)

namespace {
std::string Demangle(const char* name) {
  int status = 0;
  // The demangler allocates its result with malloc, so it is released with free; on failure the
  // mangled name is returned.
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}
}  // namespace

bool ListenerOwner::IsSame(const ListenerOwner& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::None:
      // Two absent owners are equal, so removing with a null owner takes out ownerless
      // registrations.
      return true;
    case Kind::Engine:
      return object_ == other.object_;
    case Kind::Plain:
      return plain_ == other.plain_;
  }
  return false;
}

std::string ListenerOwner::ToString() const {
  switch (kind_) {
    case Kind::None:
      return "null";
    case Kind::Engine:
      return object_ ? object_->ToString() : "null";
    case Kind::Plain:
      return Demangle(plainType_);
  }
  return "null";
}

void EventManager::Awake() {
  Singleton::SetInstance(this, instance);
  Init();
}

// A destroyed bus must not stay published: every raise through it would touch freed memory.
void EventManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void EventManager::Update() {
  Call<Events::Core::Tick>();
}

void EventManager::Init() {
  // Type indexes outlive the clear; ListOf makes a new list in the same slot on the next use.
  lists_.clear();
}

void EventManager::RemoveListeners(const ListenerOwner& owner) {
  for (std::size_t i = lists_.size(); i-- > 0;) {
    // Slots can be null: a first list at index 3 leaves 0 to 2 empty.
    if (lists_[i]) lists_[i]->RemoveOwner(owner);
  }
}

std::size_t EventManager::NextTypeIndex() {
  static std::size_t next = 0;
  return next++;
}

void EventManager::LogMissingData(const char* eventName, const ListenerOwner& owner) const {
  engine::Log::Error(std::string("Event ") + eventName + " has no additional data but " +
                         owner.ToString() + " is listening for it",
                     this);
}

void EventManager::LogListenerError() const {
  try {
    // Rethrowing recovers the type of the exception being handled, so this may only be called from
    // inside a catch block.
    throw;
  } catch (const std::exception& error) {
    engine::Log::Error(error.what(), this);
  } catch (...) {
    engine::Log::Error("Unknown error in an event listener", this);
  }
}

EventManager::TraceWriter::TraceWriter(std::ostream& out, const char* eventName) : line_(out) {
  line_ << "event " << eventName;
}

void EventManager::TraceWriter::Field(const char* name) {
  line_ << ' ' << name << '=';
}

void EventManager::TraceWriter::Value(int value) {
  line_ << value;
}

void EventManager::TraceWriter::Value(bool value) {
  line_ << (value ? "true" : "false");
}

// The shortest text that reads back as the same float.
void EventManager::TraceWriter::Value(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  // The text is not null-terminated, hence the explicit length; 0.1f writes three characters.
  line_.text().write(text, result.ptr - text);
}

void EventManager::TraceWriter::Value(const std::string& value) {
  line_ << '"' << value << '"';
}

void EventManager::TraceWriter::Value(const engine::Vec3& value) {
  line_ << '(';
  Value(value.x);
  line_ << ", ";
  Value(value.y);
  line_ << ", ";
  Value(value.z);
  line_ << ')';
}
