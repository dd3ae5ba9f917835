#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DeveloperSettings.generated.h"

// Project-wide settings kept in config; the editor lists them under
// container / category / section.
UCLASS(Abstract)
class ENGINE_API UDeveloperSettings : public UObject
{
	GENERATED_BODY()

public:
	UDeveloperSettings();

	// "Project".
	virtual FName GetContainerName() const;
	// CategoryName when set, else the class's config name ("Game").
	virtual FName GetCategoryName() const;
	// SectionName when set, else the class's name.
	virtual FName GetSectionName() const;

protected:
	FName CategoryName;
	FName SectionName;
};
