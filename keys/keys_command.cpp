#include "keys_command.hpp"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <optional>
#include <string_view>
#include <utility>

#include "desktops.hpp"
#include "gnome_shortcuts.hpp"
#include "keys_sentences.hpp"
#include "session_bus.hpp"

namespace keys {
namespace {

std::string Environment(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? value : "";
}

std::string ConfigHome() {
  const std::string config = Environment("XDG_CONFIG_HOME");
  return !config.empty() ? config : Environment("HOME") + "/.config";
}

// A warning as the user reads it: without the name GDBus gives an error it passes on from another
// program ("GDBus.Error:org.gtk.GDBus.UnmappedGError.Quark...: Failed to create file ...").
std::string Readable(std::string warning) {
  const std::string_view prefix = "GDBus.Error:";
  const std::size_t at = warning.find(prefix);
  const std::size_t end = at == std::string::npos ? at : warning.find(": ", at);
  if (end != std::string::npos) {
    warning.erase(at, end + 2 - at);
  }
  return warning;
}

GLogWriterOutput KeepWarning(GLogLevelFlags level, const GLogField* fields, gsize count,
                             gpointer data) {
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    for (gsize i = 0; i < count; ++i) {
      if (std::string_view(fields[i].key) == "MESSAGE" && fields[i].length < 0) {
        static_cast<Warnings*>(data)->Keep(Readable(static_cast<const char*>(fields[i].value)));
      }
    }
  }
  return G_LOG_WRITER_HANDLED;
}

// The name of a settings backend that keeps nothing past the process, or "" for one that keeps.
std::string Forgetful(GSettingsBackend* backend) {
  const std::string_view type = G_OBJECT_TYPE_NAME(backend);
  if (type.find("Memory") != std::string_view::npos) {
    return "memory";
  }
  if (type.find("Null") != std::string_view::npos) {
    return "null";
  }
  return {};
}

// GNOME's custom shortcuts through the session's settings store, or why they cannot be reached.
class GnomeStore {
 public:
  explicit GnomeStore(Warnings& warnings) : warnings_(warnings) {}

  // Why GNOME's settings cannot keep a shortcut here, or "" where they can.
  std::string Unusable() const {
    if (source_ == nullptr) {
      return NoSchemaText("org.gnome.settings-daemon.plugins.media-keys");
    }
    const std::string forgetful = Forgetful(backend_);
    return forgetful.empty() ? "" : NotKeptText(forgetful);
  }

  GnomeShortcuts Shortcuts() {
    return {source_, backend_, [this] {
              g_settings_sync();
              return warnings_.Take();
            }};
  }

 private:
  Warnings& warnings_;
  GSettingsSchemaSource* source_ = g_settings_schema_source_get_default();
  GSettingsBackend* backend_ = g_settings_backend_get_default();
};

Said One(std::string sentence, int status) { return {{std::move(sentence)}, {}, status}; }

// Says what a change of GNOME's custom shortcuts came to.
Said Tell(const Result& result, bool removing) {
  switch (result.outcome) {
    case Outcome::kChanged:
      if (removing) {
        return One(result.names.size() == 1 ? RemovedOneText(result.names.front()) : RemovedText(),
                   kDone);
      }
      if (result.names.size() == 1) {
        for (const OwnShortcut& shortcut : kOwnShortcuts) {
          if (shortcut.name == result.names.front()) {
            return One(BoundOneText(shortcut.name, shortcut.key), kDone);
          }
        }
      }
      return One(BoundText(), kDone);
    case Outcome::kUnchanged:
      return One(removing ? NothingToRemoveText() : AlreadyBoundText(), kDone);
    case Outcome::kTaken: {
      Said said{{}, {}, kTaken};
      for (const KeyHolder& holder : result.holders) {
        said.sentences.push_back(holder.custom
                                     ? TakenByCustomShortcutText(holder.key, holder.name)
                                     : TakenByGnomeText(holder.key, holder.name, holder.setting));
      }
      return said;
    }
    case Outcome::kNoSchema:
      return One(NoSchemaText(result.detail), kFailed);
    case Outcome::kLocked:
      return One(LockedText(result.detail), kFailed);
    case Outcome::kNotWritten:
      return One(result.detail.empty() ? NotWrittenNoReasonText() : NotWrittenText(result.detail),
                 kFailed);
  }
  return One(NotWrittenNoReasonText(), kFailed);
}

Said BindOnGnome(const SessionBus& bus, Warnings& warnings) {
  GnomeStore store(warnings);
  if (std::string why = store.Unusable(); !why.empty()) {
    return One(std::move(why), kFailed);
  }
  // The daemon that runs custom shortcuts; without it they would do nothing.
  if (!bus.HasOwner(kMediaKeysDaemon)) {
    return One(NoMediaKeysText(), kFailed);
  }
  return Tell(store.Shortcuts().Bind(), false);
}

Said Remove(const std::optional<SessionBus>& bus, Warnings& warnings) {
  GnomeStore store(warnings);
  if (!store.Unusable().empty()) {
    return One(NothingWrittenHereText(), kDone);
  }
  if (!bus) {
    return One(NoSessionBusText(), kFailed);
  }
  const Result removed = store.Shortcuts().Remove();
  Said said = Tell(removed, true);
  // On GNOME 48 and later the portal's binding of a key that a custom shortcut held got nothing.
  // The running Sixteen is not asked to bind again here: GNOME's settings daemon lets the keys go
  // once it has read the change, some time after this, and a binding before that would get
  // nothing again. A later run, or the next start, binds once they are free.
  if (removed.outcome == Outcome::kChanged && bus->GlobalShortcutsVersion() > 0) {
    said.sentences.push_back(RunAgainForPortalText());
  }
  return said;
}

std::string CannotAsk(Desktop desktop) {
  switch (desktop) {
    case Desktop::kKde:
      return CannotAskOnKdeText();
    case Desktop::kGnome:
      return CannotAskOnGnomeText();
    default:
      return CannotAskText();
  }
}

// Where the desktop portal gives the keys to the running program: asks it to have them offered.
Said AskSixteen(const SessionBus& bus, Desktop desktop, Warnings& warnings) {
  std::string error;
  switch (bus.AskToOfferKeys(error)) {
    case OfferAnswer::kAsked:
      return One(AskedText(), kYourTurn);
    case OfferAnswer::kHeld: {
      Said said = One(HeldText(), kDone);
      // Left from before the desktop had global shortcuts (GNOME 47 and earlier).
      if (desktop == Desktop::kGnome) {
        GnomeStore store(warnings);
        if (store.Unusable().empty() && store.Shortcuts().HasOwn()) {
          said.sentences.push_back(LeftoverShortcutsText());
        }
      }
      return said;
    }
    case OfferAnswer::kCannotAsk:
      return One(CannotAsk(desktop), kYourTurn);
    case OfferAnswer::kNoPortal:
      return One(NoPortalKeysText(), kFailed);
    case OfferAnswer::kNotRunning:
      return One(NotRunningText(), kNotRunning);
    case OfferAnswer::kOther:
      break;
  }
  return One(UnexpectedAnswerText(error), kFailed);
}

// The desktops that bind keys in their own configuration: the lines, and where they go.
Said Lines(Desktop desktop, const ConfigLines& config, bool removing) {
  std::string sentence;
  if (removing) {
    sentence = desktop == Desktop::kCosmic ? RemoveCosmicLinesText()
                                           : RemoveLinesText(DesktopName(desktop), config.file);
  } else {
    switch (desktop) {
      case Desktop::kSway:
        sentence = SwayLinesText(config.file);
        break;
      case Desktop::kLabwc:
        sentence = LabwcLinesText(config.file);
        break;
      case Desktop::kWayfire:
        sentence = WayfireLinesText(config.file);
        break;
      case Desktop::kNiri:
        sentence = NiriLinesText(config.file);
        break;
      case Desktop::kHyprland:
        sentence = HyprlandLinesText(config.file);
        break;
      default:
        sentence = CosmicLinesText();
        break;
    }
  }
  return {{sentence}, config.lines, kYourTurn};
}

}  // namespace

void KeepWarnings(Warnings& warnings) { g_log_set_writer_func(KeepWarning, &warnings, nullptr); }

Said RunKeysCommand(const std::vector<std::string>& arguments, Warnings& warnings) {
  bool removing = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      return {{}, {UsageText()}, kDone};
    }
    if (argument != "--remove") {
      return One(UnknownArgumentText(argument), kUsage);
    }
    removing = true;
  }
  const Desktop desktop = CurrentDesktop(Environment("XDG_CURRENT_DESKTOP"));
  if (const std::optional<ConfigLines> config = LinesFor(desktop, ConfigHome())) {
    return Lines(desktop, *config, removing);
  }
  const std::optional<SessionBus> bus = SessionBus::Open();
  if (removing) {
    return Remove(bus, warnings);
  }
  if (Environment("WAYLAND_DISPLAY").empty() && !Environment("DISPLAY").empty()) {
    return One(X11SessionText(), kDone);
  }
  if (!bus) {
    return One(NoSessionBusText(), kFailed);
  }
  if (bus->GlobalShortcutsVersion() > 0) {
    return AskSixteen(*bus, desktop, warnings);
  }
  if (desktop == Desktop::kGnome) {
    return BindOnGnome(*bus, warnings);
  }
  Said said = One(OtherDesktopText(), kYourTurn);
  said.lines = LinesFor(Desktop::kCosmic, {})->lines;
  return said;
}

}  // namespace keys
