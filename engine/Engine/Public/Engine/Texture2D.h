#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "Texture2D.generated.h"

// A 2D texture asset, as image widgets and icons refer to it.
UCLASS(BlueprintType)
class ENGINE_API UTexture2D : public UTexture
{
	GENERATED_BODY()
public:
	UPROPERTY(EditAnywhere, Category = "Texture")
	int32 SizeX = 0;

	UPROPERTY(EditAnywhere, Category = "Texture")
	int32 SizeY = 0;

	int32 GetSizeX() const { return SizeX; }
	int32 GetSizeY() const { return SizeY; }
};
