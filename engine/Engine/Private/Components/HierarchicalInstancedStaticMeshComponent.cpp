/*
 * Defines a constructor that adds no set-up of its own.
 */
#include "Components/HierarchicalInstancedStaticMeshComponent.h"

UHierarchicalInstancedStaticMeshComponent::UHierarchicalInstancedStaticMeshComponent() = default;
