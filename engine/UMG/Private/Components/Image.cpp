/*
 * Puts a texture in the brush; a null texture leaves the image size unchanged.
 */
#include "Components/Image.h"

#include "Engine/Texture2D.h"

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	Brush.SetResourceObject(Texture);
	if (Texture && bMatchSize)
	{
		Brush.ImageSize = FVector2D((float)Texture->GetSizeX(), (float)Texture->GetSizeY());
	}
}
