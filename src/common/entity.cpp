/*
 * Moves an entity onto a cell at once, leaving vel unchanged.
 */
#include "common/entity.h"

#include "common/grid.h"

void Entity::place(int col, int row)
{
    cell.set(col, row);
    pos.x = static_cast<float>(col * TILE_SIZE);
    pos.y = static_cast<float>(row * TILE_SIZE);
}
