// Longitude differences folded into [-pi, pi].
#pragma once

double canal_replier_longitude(double e);
