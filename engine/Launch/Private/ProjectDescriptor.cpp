/*
 * Reads project and plug-in descriptors from JSON into plain structs and finds plug-in descriptors
 * on disk. Both readers go through the same steps: load a size-limited JSON object, read its
 * module list, then check the names, because callers build file names from them. Failures come
 * back as false with a reason that starts with the file's path. The plug-in search walks folders
 * to a limited depth and stops at the first match.
 */
#include "ProjectDescriptor.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace VeLaunch
{
	namespace
	{
		constexpr std::uintmax_t MaxDescriptorBytes = 1024 * 1024;
		// The deepest level that is still searched, counted from 0. A search that starts at a
		// higher number therefore reaches fewer levels.
		constexpr int MaxSearchDepth = 4;
		// Each listed plug-in is looked for on disk: a descriptor may name this many, no more.
		constexpr size_t MaxListed = 256;

		bool CheckListLength(const nlohmann::json& List, const std::filesystem::path& File, const char* Key, const char* What, std::string& OutError)
		{
			if (List.size() <= MaxListed) return true;
			OutError = File.string() + ": \"" + Key + "\" lists " + std::to_string(List.size()) + " " + What + ", more than the " + std::to_string(MaxListed) + " a descriptor may";
			return false;
		}

		// Fills Out only with a JSON object, so callers can look up keys without checking the
		// root's type.
		bool ReadJson(const std::filesystem::path& File, nlohmann::json& Out, std::string& OutError)
		{
			std::error_code Ec;
			if (!std::filesystem::is_regular_file(File, Ec))
			{
				OutError = File.string() + ": file not found";
				return false;
			}
			// On an error file_size returns the largest possible value, so a file whose size can't
			// be read is turned down here too.
			if (std::filesystem::file_size(File, Ec) > MaxDescriptorBytes)
			{
				OutError = File.string() + ": file is too large for a descriptor";
				return false;
			}
			std::ifstream In(File, std::ios::binary);
			std::stringstream Buffer;
			Buffer << In.rdbuf();
			// With exceptions turned off, a syntax error yields a discarded value, which the next
			// check catches.
			Out = nlohmann::json::parse(Buffer.str(), nullptr, false);
			if (Out.is_discarded() || !Out.is_object())
			{
				OutError = File.string() + ": not a JSON object";
				return false;
			}
			return true;
		}

		// A missing list is fine and means no modules. Entries are appended to Out, so the caller
		// passes an empty vector.
		bool ReadModules(const nlohmann::json& Root, const std::filesystem::path& File, std::vector<FModuleEntry>& Out, std::string& OutError)
		{
			const auto It = Root.find("Modules");
			if (It == Root.end()) return true;
			if (!It->is_array())
			{
				OutError = File.string() + ": \"Modules\" is not an array";
				return false;
			}
			if (!CheckListLength(*It, File, "Modules", "modules", OutError)) return false;
			for (const nlohmann::json& M : *It)
			{
				// The order of the tests matters: a const JSON value must not be indexed with a
				// key it lacks, so contains comes before the lookup.
				if (!M.is_object() || !M.contains("Name") || !M["Name"].is_string() || M["Name"].get<std::string>().empty())
				{
					OutError = File.string() + ": every module needs a \"Name\" string";
					return false;
				}
				FModuleEntry Entry;
				Entry.Name = M["Name"].get<std::string>();
				// The type is optional: if it is absent or not a string, it stays empty and is no
				// error.
				if (M.contains("Type") && M["Type"].is_string()) Entry.Type = M["Type"].get<std::string>();
				Out.push_back(Entry);
			}
			return true;
		}

		// Module and plug-in names become library and folder names.
		bool IsSafeName(const std::string& Name)
		{
			if (Name.empty() || Name.size() > 128) return false;
			for (char C : Name)
			{
				// Letters, digits, underscore and dash only. Slashes and dots are refused, so a
				// name such as ../Other can't lead out of the folder it is joined to.
				if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-')) return false;
			}
			return true;
		}
	}

	bool ReadProjectFile(const std::filesystem::path& File, FProjectFile& Out, std::string& OutError)
	{
		nlohmann::json Root;
		if (!ReadJson(File, Root, OutError)) return false;
		// Clears what an earlier read left behind. After a later failure Out may be partly filled,
		// so use it only when the result is true.
		Out = FProjectFile();
		Out.File = File;
		Out.Name = File.stem().string();
		if (!ReadModules(Root, File, Out.Modules, OutError)) return false;
		const auto It = Root.find("Plugins");
		if (It != Root.end())
		{
			if (!It->is_array())
			{
				OutError = File.string() + ": \"Plugins\" is not an array";
				return false;
			}
			if (!CheckListLength(*It, File, "Plugins", "plug-ins", OutError)) return false;
			for (const nlohmann::json& P : *It)
			{
				if (!P.is_object() || !P.contains("Name") || !P["Name"].is_string())
				{
					OutError = File.string() + ": every plug-in needs a \"Name\" string";
					return false;
				}
				FPluginRef Ref;
				Ref.Name = P["Name"].get<std::string>();
				// Without this key the plug-in counts as enabled, the default of FPluginRef.
				// Unlike a module's type, a value of the wrong kind is an error.
				if (P.contains("Enabled"))
				{
					if (!P["Enabled"].is_boolean())
					{
						OutError = File.string() + ": \"Enabled\" of plug-in " + Ref.Name + " is not true or false";
						return false;
					}
					Ref.bEnabled = P["Enabled"].get<bool>();
				}
				Out.Plugins.push_back(Ref);
			}
		}
		for (const FModuleEntry& M : Out.Modules)
		{
			if (!IsSafeName(M.Name))
			{
				OutError = File.string() + ": bad module name \"" + M.Name + "\"";
				return false;
			}
		}
		// Disabled plug-ins are checked as well, and an empty name, which the loop above lets
		// through, fails here.
		for (const FPluginRef& P : Out.Plugins)
		{
			if (!IsSafeName(P.Name))
			{
				OutError = File.string() + ": bad plug-in name \"" + P.Name + "\"";
				return false;
			}
		}
		return true;
	}

	bool ReadPluginFile(const std::filesystem::path& File, FPluginFile& Out, std::string& OutError)
	{
		nlohmann::json Root;
		if (!ReadJson(File, Root, OutError)) return false;
		Out = FPluginFile();
		Out.File = File;
		Out.Name = File.stem().string();
		if (!ReadModules(Root, File, Out.Modules, OutError)) return false;
		for (const FModuleEntry& M : Out.Modules)
		{
			if (!IsSafeName(M.Name))
			{
				OutError = File.string() + ": bad module name \"" + M.Name + "\"";
				return false;
			}
		}
		if (Root.contains("CanContainContent") && Root["CanContainContent"].is_boolean()) Out.bCanContainContent = Root["CanContainContent"].get<bool>();
		return true;
	}

	namespace
	{
		// Looks in the folder itself before its subfolders, then goes depth first. Sibling folders
		// come in no fixed order, so which of two equal file names at the same level wins is not
		// defined.
		bool Search(const std::filesystem::path& Dir, const std::string& FileName, int Depth, std::filesystem::path& OutFile)
		{
			std::error_code Ec;
			if (Depth > MaxSearchDepth || !std::filesystem::is_directory(Dir, Ec)) return false;
			const std::filesystem::path Direct = Dir / FileName;
			if (std::filesystem::is_regular_file(Direct, Ec))
			{
				OutFile = Direct;
				return true;
			}
			for (std::filesystem::directory_iterator It(Dir, Ec), End; !Ec && It != End; It.increment(Ec))
			{
				const std::string Leaf = It->path().filename().string();
				if (Leaf.empty() || Leaf[0] == '.' || Leaf == "Content" || Leaf == "Saved" || Leaf == "Intermediate") continue;
				// Linked folders are not entered, which keeps a link that points back up from
				// being walked again.
				if (It->is_directory(Ec) && !It->is_symlink(Ec) && Search(It->path(), FileName, Depth + 1, OutFile)) return true;
			}
			return false;
		}
	}

	bool FindPluginFile(const std::string& Name, const std::filesystem::path& ProjectDir,
		const std::vector<std::filesystem::path>& SearchPaths, std::filesystem::path& OutFile)
	{
		const std::string FileName = Name + ".uplugin";
		// Starting at depth 0 covers Plugins and four levels below it, so
		// Plugins/A/B/C/D/X.uplugin is still found. The project's own copy wins over the places
		// searched next.
		if (Search(ProjectDir / "Plugins", FileName, 0, OutFile)) return true;
		for (const std::filesystem::path& P : SearchPaths)
		{
			// Starting at depth 1 covers the given folder and three levels below it. The folders
			// are tried in the order they were given.
			if (Search(P, FileName, 1, OutFile)) return true;
		}
		// Beside the project: its parent folder and that folder's children.
		return Search(ProjectDir.parent_path(), FileName, MaxSearchDepth - 1, OutFile);
	}
}
