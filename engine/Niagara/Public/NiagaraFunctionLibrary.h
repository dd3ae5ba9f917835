#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "NiagaraComponentPoolMethodEnum.h"
#include "NiagaraFunctionLibrary.generated.h"

class UNiagaraComponent;
class UNiagaraSystem;

UCLASS()
class NIAGARA_API UNiagaraFunctionLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()
public:
	// A Niagara component at the transform, owned by the world and not
	// registered; null without a system or world and on a dedicated server.
	// bPreCullCheck has nothing to cull against here.
	static UNiagaraComponent* SpawnSystemAtLocation(const UObject* WorldContextObject, UNiagaraSystem* SystemTemplate, FVector Location,
	                                                FRotator Rotation = FRotator::ZeroRotator, FVector Scale = FVector(1.f, 1.f, 1.f),
	                                                bool bAutoDestroy = true, bool bAutoActivate = true,
	                                                ENCPoolMethod PoolingMethod = ENCPoolMethod::None, bool bPreCullCheck = true);
};
