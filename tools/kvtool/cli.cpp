// kvtool's command line over the command tables: CLI11 parses each command's
// arguments; the help, the man page and the bash completion are written from
// the same tables, so a command or option added to a table shows everywhere.
#include "tools/kvtool/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// A command with an empty name is called by its group alone, so no space is added: "bms" and
// "show" give "bms show".
std::string fullName(const Command& c) { return std::string(c.group) + (c.name[0] ? " " : "") + c.name; }

// "-o,--out-dir" gives "--out-dir"; the long name is the one commands ask for.
std::string longName(const OptionSpec& o) {
  const std::string n = o.name;
  const size_t comma = n.find(',');
  return comma == std::string::npos ? n : n.substr(comma + 1);
}
// Gives "-o" for "-o,--out-dir" and an empty string for "--data", which callers test to see
// whether there is a short form.
std::string shortName(const OptionSpec& o) {
  const std::string n = o.name;
  const size_t comma = n.find(',');
  return comma == std::string::npos ? "" : n.substr(0, comma);
}

// Gives "-o, --out-dir DIR"; a flag has no value word and ends after its name.
std::string optionLabel(const OptionSpec& o) {
  std::string s = shortName(o).empty() ? longName(o) : shortName(o) + ", " + longName(o);
  if (o.value) s += std::string(" ") + o.value;
  return s;
}

// Wraps text at width columns, each line starting with indent spaces.
std::string wrap(const std::string& text, size_t indent, size_t width = 79) {
  std::string out, line;
  size_t at = 0;
  auto flush = [&] {
    out += std::string(indent, ' ') + line + "\n";
    line.clear();
  };
  while (at < text.size()) {
    // A newline in the text ends the line even when it is empty, so two in a row keep a blank line
    // between paragraphs.
    if (text[at] == '\n') {
      flush();
      ++at;
      continue;
    }
    size_t end = text.find_first_of(" \n", at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // The 1 is the space before the word. At indent 6 and width 79, a line of 60 characters still
    // takes a word of 12 but not one of 13. The test for an empty line lets a word wider than the
    // page stand alone without an empty line before it.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) flush();
    if (!line.empty()) line += ' ';
    line += word;
    // Steps over a space but stays on a newline, so that the next round sees it and ends the line.
    at = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  if (!line.empty()) flush();
  return out;
}

// The options every command has besides its own.
const OptionSpec kOptHelp = {"-h,--help", nullptr, "Show this help and exit."};

// Returns null both for an unknown group and for an unknown name; group_known tells the two apart,
// so that cli_Main can list a group's commands.
const Command* findCommand(const std::string& group, const std::string& name, bool* group_known) {
  *group_known = false;
  for (const Command* c : cli_Commands()) {
    if (group != c->group) continue;
    *group_known = true;
    // An unnamed command matches whatever the second word is, because that word is already its
    // first argument. It therefore hides commands listed after it in the same group.
    if (c->name[0] == '\0' || name == c->name) return c;
  }
  return nullptr;
}

std::string groupList(const std::string& group) {
  std::string out;
  for (const Command* c : cli_Commands())
    if (group == c->group) out += "  kvtool " + fullName(*c) + " " + c->usage + "\n      " + c->summary + "\n";
  return out;
}

// Returns the exit code, so callers can report and leave in one statement. The problem may quote
// what the user typed and goes through args_Printable; the other parts come from the table.
int usageError(const Command& c, const std::string& problem) {
  const std::string name = fullName(c);
  std::fprintf(stderr, "kvtool %s: %s\nusage: kvtool %s %s\nSee 'kvtool %s --help'.\n", name.c_str(),
               args_Printable(problem).c_str(), name.c_str(), c.usage, name.c_str());
  return kExitUsage;
}

// Parses the arguments after the command's name into call.
int parse(const Command& c, const Args& rest, Call& call, bool& help) {
  CLI::App app("", "kvtool " + fullName(c));
  // Takes away CLI11's own help flag, which would end the parse with an exception. The flag added
  // below only sets help, and cli_Main prints the page.
  app.set_help_flag();
  app.allow_windows_style_options(false);  // "/path" is a file on every system
  app.add_flag("-h,--help", help);
  // Both lists get their full size before the loop because CLI11 keeps references to the elements;
  // growing them later would leave those dangling.
  std::vector<Args> values(c.options.size());
  std::vector<int64_t> counts(c.options.size(), 0);
  for (size_t i = 0; i < c.options.size(); ++i) {
    const OptionSpec& o = c.options[i];
    if (!o.value) {
      app.add_flag(o.name, counts[i], o.help);
    } else {
      // Repeated options add up under TakeAll instead of being an error. Without
      // allow_extra_args(false) CLI11 could take file names after an option as more of its values.
      app.add_option(o.name, values[i], o.help)
          ->type_name(o.value)
          ->expected(o.values)
          ->allow_extra_args(false)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
  }
  // The minimum is 0 here and the command's own limits are checked in cli_Main, so that --help
  // works without arguments.
  app.add_option("arguments", call.args)->expected(0, CLI::detail::expected_max_vector_size);
  // CLI11 takes the arguments last first
  std::vector<std::string> reversed(rest.rbegin(), rest.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return usageError(c, e.what());
  }
  for (size_t i = 0; i < c.options.size(); ++i) {
    // Only options that were given are recorded, in table order. A flag is recorded with an empty
    // value list: has() finds it, while value() returns the fallback.
    if (c.options[i].value ? values[i].empty() : counts[i] == 0) continue;
    call.options.emplace_back(longName(c.options[i]), values[i]);
  }
  return kExitOk;
}

// In roff a backslash starts an escape and a plain hyphen may print as a typographic one, which
// would spoil copied options: --map becomes \-\-map. A dot or apostrophe opening a line would be
// read as a request, so the zero-width \& goes before it.
std::string manEscape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch == '\\') out += "\\e";
    else if (ch == '-') out += "\\-";
    else if ((ch == '.' || ch == '\'') && (i == 0 || s[i - 1] == '\n')) out += "\\&" + std::string(1, ch);
    else out += ch;
  }
  return out;
}

}  // namespace

// --- the shared options ----------------------------------------------------

const OptionSpec kOptData = {"--data", "DIR",
                             "The game folder to load the game data from; without it kvtool looks in the "
                             "mission's folder and its parents, then in $KVTOOL_DATA."};
const OptionSpec kOptJobs = {"--jobs", "N", "Work on N files side by side (default: the machine's cores)."};
const OptionSpec kOptOutDir = {"-o,--out-dir", "DIR",
                               "Write the outputs of several inputs into DIR, each under its input's name."};
// The null value word is what makes this a flag: parse counts it instead of reading a value, and
// its label shows the names alone.
const OptionSpec kOptRecursive = {"-r,--recursive", nullptr, "Take the files of folders and their subfolders."};

// --- Call --------------------------------------------------------------------

bool Call::has(const char* option) const {
  // The names stored here are the long ones, so asking for "-o" finds nothing; ask for
  // "--out-dir".
  for (const auto& o : options)
    if (o.first == option) return true;
  return false;
}

// The last value given wins: --camo 1 --camo 2 yields 2.
std::string Call::value(const char* option, const std::string& fallback) const {
  for (const auto& o : options)
    if (o.first == option && !o.second.empty()) return o.second.back();
  return fallback;
}

Args Call::values(const char* option) const {
  for (const auto& o : options)
    if (o.first == option) return o.second;
  return {};
}

int args_UsageError(const Call& call, const std::string& problem) {
  bool known = false;
  // A Call holds only names, so the command is looked up again for its usage line. Names that
  // match no command give the exit code without a message.
  const Command* c = findCommand(call.group, call.name, &known);
  if (!c) return kExitUsage;
  return usageError(*c, problem);
}

int args_Usage(const Call& call) {
  bool known = false;
  const Command* c = findCommand(call.group, call.name, &known);
  if (!c) return kExitUsage;
  if (call.args.size() < static_cast<size_t>(c->min_args)) return usageError(*c, "an argument is missing");
  return usageError(*c, "the arguments do not fit the command");
}

// --- the table ---------------------------------------------------------------

std::vector<const Command*> cli_Commands() {
  // The result points into the tables, so those must stay alive and unchanged; bms_Commands keeps
  // its table in a static for this. The order of the tables below is the order in the help, the
  // man page and the completion.
  std::vector<const Command*> all;
  for (const auto* list : {&mission_Commands(), &missionCheck_Commands(), &render_Commands(), &bms_Commands(),
                           &data_Commands(), &image_Commands(), &model_Commands(), &report_Commands()})
    for (const Command& c : *list) all.push_back(&c);
  return all;
}

// --- help --------------------------------------------------------------------

std::string cli_CommandHelp(const Command& c) {
  const std::string name = fullName(c);
  std::string out = "usage: kvtool " + name + " " + c.usage + "\n\n";
  std::string summary = std::string(c.summary) + ".";
  // Table summaries begin in lower case and have no full stop, to suit the command list; here one
  // becomes a sentence. The added stop means there is a first character even for an empty summary,
  // and the cast keeps toupper from getting a negative value.
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  out += wrap(summary, 0);
  if (c.description[0]) out += "\n" + wrap(c.description, 0);
  out += "\noptions:\n";
  // A copy, so that adding the help option does not change the command's table entry.
  std::vector<OptionSpec> options = c.options;
  options.push_back(kOptHelp);
  for (const OptionSpec& o : options) {
    out += "  " + optionLabel(o) + "\n";
    out += wrap(o.help, 6);
  }
  if (!c.examples.empty()) {
    out += "\nexamples:\n";
    for (const char* e : c.examples) out += std::string("  kvtool ") + e + "\n";
  }
  return out;
}

std::string cli_Overview() {
  std::string out =
      "kvtool - headless companion of the Korvane mission editor\n\n"
      "usage: kvtool <group> <command> [arguments]\n"
      "       kvtool <group> <command> --help\n"
      "       kvtool --version\n\ncommands:\n";
  for (const Command* c : cli_Commands()) {
    std::string left = "  " + fullName(*c);
    // Pads to 20 columns but leaves at least two spaces: "  bms show" has 10 characters and grows
    // to 20, while a name that fills 19 grows to 21 and pushes its summary to the right.
    left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
    out += left + c->summary + "\n";
  }
  out +=
      "\nExit codes: 0 done, nothing found; 1 findings (lint problems, differences, a parse error for check and "
      "lint, a text key not there); 2 trouble (an input missing, unreadable or bad, no game data where it is "
      "needed, a failed write); 64 a wrong command line.\n";
  // Only the exit code paragraph is wrapped; wrapping the whole text would destroy the aligned
  // columns above it. The search runs from the end, and the +1 leaves the newline before the
  // paragraph with the first part.
  const size_t exits = out.rfind("\nExit");
  return out.substr(0, exits + 1) + wrap(out.substr(exits + 1), 0);
}

// --- man page ------------------------------------------------------------------

std::string cli_ManPage() {
  // Hyphenation and right justification are off so that option names and paths are not split or
  // stretched. The date field is empty, so the same version and tables give the same page.
  std::string out = ".TH KVTOOL 1 \"\" \"kvtool " KV_VERSION "\" \"User Commands\"\n.nh\n.ad l\n";
  out += ".SH NAME\nkvtool \\- headless companion of the Korvane mission editor\n";
  out += ".SH SYNOPSIS\n.B kvtool\n.I group command\n[\\fIarguments\\fR]\n.br\n.B kvtool\n.I group command\n"
         ".B \\-\\-help\n.br\n.B kvtool \\-\\-version\n";
  out += ".SH DESCRIPTION\n" +
         manEscape("kvtool reads, checks, converts and draws the mission editor's files without a window, for "
                   "scripts and batches. Arguments may be given as --option value or --option=value; after -- "
                   "every argument is a file name. A file name - is standard input or standard output.") +
         "\n";
  out += ".SH COMMANDS\n";
  for (const Command* c : cli_Commands()) {
    // The quotes make a name of two words one argument of the request. Requests are written as
    // they are and only the text inside them is escaped, since manEscape would turn their own dots
    // and backslashes into plain text.
    out += ".SS \"" + manEscape(fullName(*c)) + "\"\n";
    out += ".B kvtool " + manEscape(fullName(*c)) + "\n" + manEscape(c->usage) + "\n.PP\n";
    out += manEscape(std::string(c->summary) + ".") + "\n";
    if (c->description[0]) out += ".PP\n" + manEscape(c->description) + "\n";
    for (const OptionSpec& o : c->options)
      out += ".TP\n.B " + manEscape(optionLabel(o)) + "\n" + manEscape(o.help) + "\n";
    if (!c->examples.empty()) {
      // No-fill mode keeps each example on its own line; the two closing requests end it and the
      // indent.
      out += ".PP\nExamples:\n.RS\n.nf\n";
      for (const char* e : c->examples) out += manEscape(std::string("kvtool ") + e) + "\n";
      out += ".fi\n.RE\n";
    }
  }
  out += ".SH ENVIRONMENT\n.TP\n.B KVTOOL_DATA\n" +
         manEscape("The game folder used when --data is not given and none is found beside the mission.") + "\n";
  // The codes are described by hand here and again in cli_Overview, so a change of their meaning
  // has to be made in both.
  out += ".SH \"EXIT STATUS\"\n.TP\n.B 0\nDone, nothing found.\n.TP\n.B 1\n" +
         manEscape("Findings: lint problems at error level (any with --strict), differences of mission diff, a "
                   "parse error for mission check and mission lint, a text key that is not there.") +
         "\n.TP\n.B 2\n" +
         manEscape("Trouble: an input missing, unreadable or (for the other commands) bad, no game data where it "
                   "is needed, an output that cannot be written.") +
         "\n.TP\n.B 64\nA wrong command line.\n";
  out += ".SH \"SEE ALSO\"\nThe kvtool reference, docs/kvtool.md, and the user guide.\n";
  return out;
}

// --- bash completion ------------------------------------------------------------

std::string cli_BashCompletion() {
  std::string groups, cases;
  std::vector<std::string> seen;
  for (const Command* c : cli_Commands()) {
    bool known = false;
    // Commands of one group may be spread over the list; the group is written once, when first
    // met, and the inner loop then collects all its names.
    for (const std::string& g : seen) known = known || g == c->group;
    if (!known) {
      seen.push_back(c->group);
      groups += std::string(groups.empty() ? "" : " ") + c->group;
      std::string names;
      for (const Command* d : cli_Commands())
        if (std::strcmp(d->group, c->group) == 0 && d->name[0]) names += std::string(names.empty() ? "" : " ") + d->name;
      // A group without named commands gets no entry. The script's commands variable then stays
      // empty at the second word, and completion goes on to options and files.
      if (!names.empty()) cases += std::string("    ") + c->group + ") commands=\"" + names + "\" ;;\n";
    }
  }
  std::string options;
  for (const Command* c : cli_Commands()) {
    std::string words = "-h --help";
    for (const OptionSpec& o : c->options) {
      words += " " + longName(o);
      if (!shortName(o).empty()) words += " " + shortName(o);
    }
    // The key is compared with the first two typed words joined by a space. An unnamed command's
    // key is its group alone and cannot match that, hence the second lookup by group further down.
    options += std::string("    \"") + fullName(*c) + "\") options=\"" + words + "\" ;;\n";
  }
  // The script offers groups for the first word, command names for the second, and after that
  // options or files. The options whose value completes to folders are spelled out in the script
  // text, so a new one of that kind has to be added there by hand.
  std::string out =
      "# bash completion for kvtool, made by kvtool --completion bash\n"
      "_kvtool() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  local commands options\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    COMPREPLY=($(compgen -W \"" + groups + " --help --version\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  if [ \"$COMP_CWORD\" -eq 2 ]; then\n"
      "    case ${COMP_WORDS[1]} in\n" + cases +
      "    esac\n"
      "    if [ -n \"$commands\" ]; then COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\")); return; fi\n"
      "  fi\n"
      "  case \"${COMP_WORDS[1]} ${COMP_WORDS[2]}\" in\n" + options +
      "  esac\n"
      "  if [ -z \"$options\" ]; then\n"
      "    case ${COMP_WORDS[1]} in\n" + [&] {
        // Builds the entries for unnamed commands, used when the lookup by two words left options
        // empty.
        std::string single;
        for (const Command* c : cli_Commands())
          if (!c->name[0]) {
            std::string words = "-h --help";
            for (const OptionSpec& o : c->options) words += " " + longName(o);
            single += std::string("      ") + c->group + ") options=\"" + words + "\" ;;\n";
          }
        return single;
      }() +
      "    esac\n"
      "  fi\n"
      "  case $prev in\n"
      "    --data|--out-dir|-o|--out|--stand-ins) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
      "  esac\n"
      "  if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$options\" -- \"$cur\")); return; fi\n"
      "  COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "}\n"
      "complete -o filenames -F _kvtool kvtool\n";
  return out;
}

// --- the entry ------------------------------------------------------------------

namespace {
// `kvtool --man [FILE]` and `kvtool --completion bash [FILE]`: the build makes
// the installed page and script with them.
int writeGenerated(const std::string& text, const Args& args, size_t at) {
  // at is the index of the optional file name: 1 after --man, 2 after --completion bash. Without a
  // file the text goes to standard output.
  if (args.size() > at + 1) {
    std::fprintf(stderr, "kvtool: too many arguments\n");
    return kExitUsage;
  }
  if (args.size() == at + 1) return args_WriteOutput(args[at], text.data(), text.size());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return args_FinishStdout();
}
}  // namespace

int cli_Main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  // "help" and "-h" count as the first word only; later they are arguments
  if (!args.empty() && (args[0] == "help" || args[0] == "-h" || args[0] == "--help")) {
    if (args.size() == 1) {
      std::fputs(cli_Overview().c_str(), stdout);
      return args_FinishStdout();
    }
    // Turns "help bms show" into "bms show --help", so both spellings take the same path. "help
    // bms" becomes "bms --help" and lists the group.
    args.erase(args.begin());
    args.push_back("--help");
  }
  if (args.empty()) {
    // Help that was asked for goes to standard output with success; a call without words is a
    // mistake, so the same text goes to standard error.
    std::fputs(cli_Overview().c_str(), stderr);
    return kExitUsage;
  }
  if (args[0] == "--version" && args.size() == 1) {  // the toolkit's version, from the build
    // the second line names the build type: the package check wants "Release"
    std::printf("kvtool %s\nbuild: %s\n", KV_VERSION, KV_BUILD_TYPE[0] ? KV_BUILD_TYPE : "unspecified");
    return args_FinishStdout();
  }
  if (args[0] == "--man") return writeGenerated(cli_ManPage(), args, 1);
  if (args[0] == "--completion") {
    if (args.size() < 2 || args[1] != "bash") {
      std::fprintf(stderr, "kvtool: --completion knows bash\n");
      return kExitUsage;
    }
    return writeGenerated(cli_BashCompletion(), args, 2);
  }
  const std::string group = args[0];
  const std::string name = args.size() > 1 ? args[1] : "";
  bool group_known = false;
  const Command* c = findCommand(group, name, &group_known);
  if (!c) {
    // Reached only for groups without an unnamed command, since findCommand would have returned
    // that one.
    if (group_known && (name.empty() || name == "--help" || name == "-h")) {
      std::fputs(groupList(group).c_str(), name.empty() ? stderr : stdout);
      return name.empty() ? kExitUsage : args_FinishStdout();
    }
    std::fprintf(stderr, "kvtool: unknown command '%s' (see kvtool --help)\n",
                 args_Printable(group + (name.empty() ? "" : " ") + name).c_str());
    return kExitUsage;
  }
  // Skips the group and the command name; an unnamed command uses up one word only.
  const Args rest(args.begin() + (c->name[0] ? 2 : 1), args.end());
  Call call;
  call.group = c->group;
  call.name = c->name;
  bool help = false;
  if (const int rc = parse(*c, rest, call, help)) return rc;
  // Comes before the argument counts are checked, so "bms fix --help" needs no file.
  if (help) {
    std::fputs(cli_CommandHelp(*c).c_str(), stdout);
    return args_FinishStdout();
  }
  if (call.args.size() < static_cast<size_t>(c->min_args))
    return usageError(*c, call.args.empty() ? "the arguments are missing" : "an argument is missing");
  // A negative maximum means no limit, as for bms fix. The index of the first surplus argument
  // equals the maximum: with a limit of 1 and arguments a and b, the message names b.
  if (c->max_args >= 0 && call.args.size() > static_cast<size_t>(c->max_args))
    return usageError(*c, "too many arguments (from '" + call.args[static_cast<size_t>(c->max_args)] + "' on)");
  try {
    const int rc = c->run(call);
    const int out = args_FinishStdout();
    // Buffered output may fail only when it is flushed, so that result counts too. It replaces
    // success or findings, but a command's own failure code stays.
    return rc == kExitOk || rc == kExitFindings ? (out ? out : rc) : rc;
  } catch (const std::bad_alloc&) {
    // a reader refuses sizes its data cannot hold; this is the last guard
    std::fprintf(stderr, "kvtool: out of memory\n");
    return kExitFailed;
  }
}
