#pragma once
// The console's commands: named commands, optionally in a namespace, with typed arguments (int,
// float, bool, string) and a help text, run from a text line such as "level 7" or
// "progression.level 7". Keyboard shortcuts run their command lines through it too.
//
// A wrong name or argument is answered with a message, never a crash. "help" lists the commands;
// "help NAME" shows one.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct CommandResult {
  bool ok = false;
  std::string message;  // the command's answer, or what was wrong
};

class CommandRegistry {
 public:
  // Registers a command whose arguments are the handler's parameters. The handler may return
  // nothing or an int, float, bool or string, which becomes the result's message. With an owner,
  // the command goes away when the owner is destroyed. The same namespace and name again replaces
  // the earlier command.
  template <class F>
  static void Add(const std::string& name, const std::string& description, F handler,
                  const std::string& namespaceName = "", Ref<Object> owner = {}) {
    AddCommand(MakeCommand(name, description, namespaceName, owner, std::function(handler)));
  }
  static bool Remove(const std::string& name, const std::string& namespaceName = "");
  static void Clear();

  // Runs a command line: the command's name (qualified or not) and its arguments, separated by
  // spaces; an argument with spaces goes in double quotes.
  static CommandResult Run(std::string_view line);
  // Told of every line run and its result, from wherever it came (the console window, a
  // shortcut, a launch option), so that one log shows them all. Returns an id for RemoveObserver.
  using Observer = std::function<void(std::string_view line, const CommandResult& result)>;
  static int AddObserver(Observer observer);
  static void RemoveObserver(int id);
  // Every command's usage line, sorted by qualified name, one per line.
  static std::string Help();
  // Every command's qualified name, sorted ("help" among them); for completion.
  static std::vector<std::string> Names();

 private:
  struct Command {
    std::string name;
    std::string namespaceName;
    std::string description;
    std::vector<const char*> argumentTypes;
    Ref<Object> owner;
    bool owned = false;
    // Converts and passes the arguments (their count already checked); answers the index of an
    // argument that does not convert, or -1 after running.
    std::function<int(const std::vector<std::string>& arguments, std::string& message)> invoke;
  };

  static CommandResult RunLine(std::string_view line);
  static const Command* Find(const std::string& name, std::string& error);
  static CommandResult RunHelp(const std::vector<std::string>& arguments);
  static std::string Usage(const Command& command);
  static bool Parse(std::string_view text, int& out);
  static bool Parse(std::string_view text, float& out);
  static bool Parse(std::string_view text, bool& out);
  static bool Parse(std::string_view text, std::string& out);
  static std::string ToText(int value);
  static std::string ToText(float value);
  static std::string ToText(bool value);
  static std::string ToText(std::string value) { return value; }

  template <class T>
  static constexpr const char* TypeName() {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string>,
                  "command arguments are int, float, bool or std::string");
    if constexpr (std::is_same_v<T, int>) return "int";
    if constexpr (std::is_same_v<T, float>) return "float";
    if constexpr (std::is_same_v<T, bool>) return "bool";
    return "string";
  }

  template <class R, class... A>
  static Command MakeCommand(const std::string& name, const std::string& description,
                             const std::string& namespaceName, Ref<Object> owner,
                             std::function<R(A...)> handler) {
    Command command{name,  namespaceName,           description, {TypeName<std::decay_t<A>>()...},
                    owner, static_cast<bool>(owner)};
    command.invoke = [handler = std::move(handler)](const std::vector<std::string>& arguments,
                                                    std::string& message) {
      return Invoke(handler, arguments, message, std::index_sequence_for<A...>{});
    };
    return command;
  }

  template <class R, class... A, std::size_t... I>
  static int Invoke(const std::function<R(A...)>& handler,
                    const std::vector<std::string>& arguments, std::string& message,
                    std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> values;
    int bad = -1;
    ((bad < 0 && !Parse(arguments[I], std::get<I>(values)) ? bad = static_cast<int>(I) : 0), ...);
    if (bad >= 0) return bad;
    if constexpr (std::is_void_v<R>) {
      std::apply(handler, values);
    } else {
      message = ToText(std::apply(handler, values));
    }
    return -1;
  }

  static void AddCommand(Command command);
  static std::vector<Command>& commands();
};

}  // namespace engine
