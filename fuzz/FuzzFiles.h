#pragma once

// For targets whose reader takes a file: the input is written to a file in a
// folder of this process's own, which is removed when the fuzzer exits.
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace VeFuzz
{
	// <temp>/ve-fuzz-<Name>-<pid>/: one per process, named and emptied at the first call.
	// libFuzzer ends a timed run without running exit handlers, so the folders of
	// processes that are gone are removed here too.
	inline const std::filesystem::path& ScratchDir(const char* Name)
	{
		static const std::filesystem::path Dir = [Name] {
			const std::filesystem::path Temp = std::filesystem::temp_directory_path();
			const std::string Prefix = "ve-fuzz-" + std::string(Name) + "-";
			std::error_code Ec;
			for (const auto& Entry : std::filesystem::directory_iterator(Temp, Ec))
			{
				const std::string Leaf = Entry.path().filename().string();
				const long Pid = Leaf.rfind(Prefix, 0) == 0 ? std::strtol(Leaf.c_str() + Prefix.size(), nullptr, 10) : 0;
				if (Pid > 0 && kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH)
				{
					std::filesystem::remove_all(Entry.path(), Ec);
				}
			}
			const std::filesystem::path Made = Temp / (Prefix + std::to_string(getpid()));
			std::filesystem::remove_all(Made, Ec);
			std::filesystem::create_directories(Made, Ec);
			std::atexit([] {
				std::error_code Ignored;
				std::filesystem::remove_all(ScratchDir(nullptr), Ignored);
			});
			return Made;
		}();
		return Dir;
	}

	inline void WriteInput(const std::filesystem::path& File, const uint8_t* Data, size_t Size)
	{
		std::ofstream Out(File, std::ios::binary | std::ios::trunc);
		Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
	}
}
