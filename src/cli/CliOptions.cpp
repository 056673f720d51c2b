#include "CliOptions.h"

#include <optional>
#include <string_view>

namespace wiedhaak {

namespace {

// The value of an option given as "--name=value" or as "--name value"; empty when arg is another option.
std::optional<std::string> OptionValue(std::string_view name, const std::vector<std::string>& arguments,
                                       std::size_t& index) {
    const std::string& arg = arguments[index];
    if (arg == name) {
        if (index + 1 >= arguments.size()) {
            throw UsageError(std::string(name) + " verwacht een tekst");
        }
        return arguments[++index];
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

CliOptions ParseCliArguments(const std::vector<std::string>& arguments) {
    CliOptions options;
    std::vector<std::string> files;
    int removals = 0;
    bool help = false;
    bool version = false;
    bool exportRegistry = false;
    bool importRegistry = false;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (onlyFiles || arg == kStandardStreamName || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--export-registry") {
            exportRegistry = true;
        } else if (arg.rfind("--export-registry=", 0) == 0) {
            exportRegistry = true;
            files.push_back(arg.substr(arg.find('=') + 1));
        } else if (auto file = OptionValue("--import-registry", arguments, i)) {
            importRegistry = true;
            options.registryFile = *file;
        } else if (auto line = OptionValue("--line", arguments, i)) {
            options.mode = FilterMode::SingleLine;
            options.text = *line;
            ++removals;
        } else if (auto tree = OptionValue("--tree", arguments, i)) {
            options.mode = FilterMode::Tree;
            options.text = *tree;
            ++removals;
        } else {
            throw UsageError("onbekende optie: " + arg);
        }
    }
    if (help) {
        options.action = CliAction::Help;
        return options;
    }
    if (version) {
        options.action = CliAction::Version;
        return options;
    }
    if (exportRegistry || importRegistry) {
        if (exportRegistry && importRegistry) {
            throw UsageError("--export-registry en --import-registry gaan niet samen");
        }
        if (removals > 0 || files.size() > (exportRegistry ? 1u : 0u)) {
            throw UsageError(exportRegistry ? "--export-registry neemt hoogstens een sleutel"
                                            : "--import-registry neemt alleen een bestand");
        }
        options.action = exportRegistry ? CliAction::ExportRegistry : CliAction::ImportRegistry;
        options.registryKey = files.empty() ? std::string() : files[0];
        return options;
    }
    if (removals != 1) {
        throw UsageError("geef precies een --line of --tree op");
    }
    if (files.size() != 2) {
        throw UsageError("geef een invoerbestand en een uitvoerbestand op");
    }
    options.input = files[0];
    options.output = files[1];
    return options;
}

}  // namespace wiedhaak
