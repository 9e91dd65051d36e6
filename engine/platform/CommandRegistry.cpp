/*
 * Keeps a process-wide list of text commands and runs lines typed against it. Run passes a line to
 * RunLine, which drops commands whose owner is gone, splits the line into tokens, finds the
 * command, checks the argument count and invokes the handler. Unknown names, bad arguments and
 * exceptions become a failed CommandResult with a message, and the observers then receive the line
 * and its result either way. Help and Names list the same commands in sorted order.
 */
#include "engine/platform/CommandRegistry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

namespace engine {
namespace {

std::string QualifiedName(const std::string& namespaceName, const std::string& name) {
  return namespaceName.empty() ? name : namespaceName + "." + name;
}

// Splits on spaces; double quotes keep spaces inside one argument.
bool Tokenize(std::string_view line, std::vector<std::string>& tokens) {
  // The line give "big sword" 3 yields three tokens: give, big sword and 3. A quote counts only at
  // the start of a token, so a"b c" splits into a"b and c", while "" gives an empty argument.
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string token;
    if (line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      token = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
        token += line[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// The whole text must be a number in range: "12x", " 12", "+12" and empty text are refused. After
// "12x" the output already holds 12, so callers may use it only when this returns true.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, out);
  return result.ec == std::errc() && result.ptr == end;
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on literal + string chains.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append("\"").append(text).append("\"");
  return quoted;
}

}  // namespace

std::vector<CommandRegistry::Command>& CommandRegistry::commands() {
  static std::vector<Command> all;
  return all;
}

void CommandRegistry::AddCommand(Command command) {
  // A command with the same name and namespace is replaced; the same name in another namespace
  // stays.
  Remove(command.name, command.namespaceName);
  commands().push_back(std::move(command));
}

bool CommandRegistry::Remove(const std::string& name, const std::string& namespaceName) {
  return std::erase_if(commands(), [&](const Command& c) {
           return c.name == name && c.namespaceName == namespaceName;
         }) > 0;
}

void CommandRegistry::Clear() {
  commands().clear();
}

bool CommandRegistry::Parse(std::string_view text, int& out) {
  return ParseNumber(text, out);
}

bool CommandRegistry::Parse(std::string_view text, float& out) {
  return ParseNumber(text, out);
}

bool CommandRegistry::Parse(std::string_view text, bool& out) {
  if (text == "true" || text == "1") {
    out = true;
  } else if (text == "false" || text == "0") {
    out = false;
  } else {
    return false;
  }
  return true;
}

bool CommandRegistry::Parse(std::string_view text, std::string& out) {
  out = text;
  return true;
}

std::string CommandRegistry::ToText(int value) {
  return std::to_string(value);
}

std::string CommandRegistry::ToText(float value) {
  // to_chars writes the shortest text that reads back as the same float, which fits in 32
  // characters.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string CommandRegistry::ToText(bool value) {
  return value ? "true" : "false";
}

std::string CommandRegistry::Usage(const Command& command) {
  std::string usage = QualifiedName(command.namespaceName, command.name);
  for (const char* type : command.argumentTypes) usage += std::string(" <") + type + ">";
  return usage + ": " + command.description;
}

// Accepts the bare or the qualified name. With a.reset and b.reset registered, "reset" is
// ambiguous and the error names both, while "a.reset" finds one. The pointer leads into the
// command list and is valid only until that list changes.
const CommandRegistry::Command* CommandRegistry::Find(const std::string& name, std::string& error) {
  std::vector<const Command*> matches;
  for (const Command& c : commands()) {
    if (name == c.name || name == QualifiedName(c.namespaceName, c.name)) matches.push_back(&c);
  }
  if (matches.size() == 1) return matches.front();
  if (matches.empty()) {
    error = "Unknown command " + Quoted(name) + "; \"help\" lists the commands";
    return nullptr;
  }
  error = "Command " + Quoted(name) + " is ambiguous:";
  for (const Command* c : matches) error += " " + QualifiedName(c->namespaceName, c->name);
  return nullptr;
}

namespace {
std::vector<std::pair<int, CommandRegistry::Observer>>& observers() {
  static std::vector<std::pair<int, CommandRegistry::Observer>> all;
  return all;
}
}  // namespace

int CommandRegistry::AddObserver(Observer observer) {
  // Ids count up from 1 and are not handed out again after removal.
  static int nextId = 1;
  observers().emplace_back(nextId, std::move(observer));
  return nextId++;
}

void CommandRegistry::RemoveObserver(int id) {
  std::erase_if(observers(), [id](const auto& o) { return o.first == id; });
}

CommandResult CommandRegistry::Run(std::string_view line) {
  CommandResult result = RunLine(line);
  const auto snapshot = observers();  // an observer may remove itself
  // An observer removed by an earlier one in this round is still called, and one added now waits
  // for the next line.
  for (const auto& [id, observer] : snapshot) observer(line, result);
  return result;
}

CommandResult CommandRegistry::RunLine(std::string_view line) {
  // Done before any lookup, so a command whose owner is gone can neither run nor make a name
  // ambiguous.
  std::erase_if(commands(), [](const Command& c) { return c.owned && !c.owner; });
  std::vector<std::string> tokens;
  if (!Tokenize(line, tokens)) return {false, "Unclosed quotation mark in " + Quoted(line)};
  if (tokens.empty()) return {false, "No command given"};
  std::vector<std::string> arguments(tokens.begin() + 1, tokens.end());
  // The built-in help wins over a registered command of that name, except with two or more
  // arguments, which go on to the normal lookup.
  if (tokens.front() == "help" && arguments.size() <= 1) return RunHelp(arguments);

  std::string error;
  const Command* command = Find(tokens.front(), error);
  if (!command) return {false, error};
  // Name and types are copied because the messages below may be built after the handler has
  // changed the list, when the command pointer may no longer be valid.
  const std::string qualified = QualifiedName(command->namespaceName, command->name);
  const std::vector<const char*> types = command->argumentTypes;
  if (arguments.size() != types.size()) {
    return {false, "Command " + qualified + " takes " + std::to_string(types.size()) +
                       " argument(s), got " + std::to_string(arguments.size()) +
                       "; usage: " + Usage(*command)};
  }
  auto invoke = command->invoke;  // a copy: the handler may add or remove commands
  std::string message;
  try {
    // A result of 0 or more is the index of a rejected argument; 1 is reported as "Argument 2". A
    // negative result counts as success.
    int bad = invoke(arguments, message);
    if (bad >= 0) {
      return {false, "Argument " + std::to_string(bad + 1) + " of " + qualified + " must be " +
                         (types[bad][0] == 'i' ? "an " : "a ") + types[bad] + ", got " +
                         Quoted(arguments[bad])};
    }
  } catch (const std::exception& e) {
    // Turning the exception into a result lets Run still inform the observers.
    return {false, "Command " + qualified + " failed: " + e.what()};
  } catch (...) {
    return {false, "Command " + qualified + " failed"};
  }
  return {true, message};
}

CommandResult CommandRegistry::RunHelp(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {true, Help()};
  std::string error;
  const Command* command = Find(arguments.front(), error);
  if (!command) return {false, error};
  return {true, Usage(*command)};
}

std::string CommandRegistry::Help() {
  std::vector<std::string> lines;
  for (const Command& c : commands()) {
    // Help can be called without RunLine's cleanup, so it skips commands with a lost owner itself.
    if (c.owned && !c.owner) continue;
    lines.push_back(Usage(c));
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::vector<std::string> CommandRegistry::Names() {
  std::vector<std::string> names{"help"};
  for (const Command& c : commands()) {
    if (!c.owned || c.owner) names.push_back(QualifiedName(c.namespaceName, c.name));
  }
  std::sort(names.begin(), names.end());
  // unique removes only neighbouring duplicates, so the sort must come first; a registered "help"
  // merges with the built-in entry.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace engine
