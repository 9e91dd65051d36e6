// The lit colour from the vertices; with TEXTURED, times the texture, then the grey blend.
precision mediump float;

in vec4 v_color;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
uniform float u_grey;
#endif

out vec4 o_color;

void main() {
#ifdef TEXTURED
  vec4 color = v_color * texture(u_texture, v_uv);
  float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(color.rgb, vec3(grey), u_grey), color.a);
#else
  o_color = v_color;
#endif
}
