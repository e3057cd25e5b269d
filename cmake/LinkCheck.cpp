// The body of each layer's link check: the layer's own objects are linked in whole around it.
