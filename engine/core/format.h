// placeholder until the full format facility lands
#pragma once
