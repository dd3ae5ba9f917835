// Project and plug-in descriptors as the host reads them: the input is a
// descriptor file, read as a project and as a plug-in, and every plug-in the
// project enables is looked for as the host does (in an otherwise empty folder).
#include "FuzzFiles.h"
#include "ProjectDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
	namespace fs = std::filesystem;

	// <scratch>/Project/: the plug-in search also walks the project's parent.
	const fs::path& ProjectDir()
	{
		static const fs::path Dir = [] {
			const fs::path Made = VeFuzz::ScratchDir("descriptor") / "Project";
			std::error_code Ec;
			fs::create_directories(Made / "Plugins", Ec);
			return Made;
		}();
		return Dir;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const fs::path File = ProjectDir() / "Fuzz.uproject";
	VeFuzz::WriteInput(File, Data, Size);
	std::string Error;
	VeLaunch::FProjectFile Project;
	if (VeLaunch::ReadProjectFile(File, Project, Error))
	{
		for (const VeLaunch::FPluginRef& Ref : Project.Plugins)
		{
			fs::path Found;
			if (Ref.bEnabled && VeLaunch::FindPluginFile(Ref.Name, ProjectDir(), {}, Found))
			{
				std::abort(); // nothing is there to find
			}
		}
	}
	VeLaunch::FPluginFile Plugin;
	VeLaunch::ReadPluginFile(File, Plugin, Error);
	return 0;
}
