/*
 * The game's entry points used by the app, the tools and the tests.
 */
#pragma once
