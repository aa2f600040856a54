#pragma once

class Entity;

// Whether numbers a script writes into an entity's attribute can be used:
// NaN, infinities and numbers beyond a float's range are refused with a
// logged error naming the entity and the attribute, and the attribute keeps
// its value.
bool AcceptNumber(const Entity* entity, const char* attr, double value);
bool AcceptNumbers(const Entity* entity, const char* attr, double x, double y, double z);
// The same for a number the attribute can use only within [-limit, limit]
// (a camera a million units away makes no picture, only overflows).
bool AcceptNumberWithin(const Entity* entity, const char* attr, double value, double limit);
